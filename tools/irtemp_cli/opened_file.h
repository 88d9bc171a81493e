#pragma once

#include <string>

#include <irtemp.h>

namespace irtemp {
class TempHandler;
}

namespace irtemp::cli {

// A radiometric file opened through the library for one command, closed
// when the command ends. The constructor throws CliError (file error) for a
// path that cannot be read and for a file that the library refuses, with a
// message that tells the two apart.
class OpenedFile {
 public:
  explicit OpenedFile(const std::string& path);
  ~OpenedFile();
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  FileHandle* handle() const { return m_handle; }
  // The calculator behind the handle.
  TempHandler& calculator() const;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
  FileHandle* m_handle = nullptr;
};

// Throws CliError (file error) unless path names a regular file that this
// process can read.
void requireReadableFile(const std::string& path);

}  // namespace irtemp::cli
