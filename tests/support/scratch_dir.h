#pragma once

// Files of the tests: a scratch directory per test, whole files read and
// written at once, descriptors opened on them. Portable: the Windows build
// of the fuzz replay and the seed writer uses it too.

#include <cstdint>
#include <string>
#include <vector>

namespace irtemp::test {

// A directory of its own for the files of one test (mode 0700 where modes
// exist), removed with everything in it when it goes out of scope, also
// when a test has taken the write permission away.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return m_path; }
  // The path of name inside the directory.
  std::string file(const std::string& name) const { return m_path + "/" + name; }
  // Writes bytes to a file of that name inside the directory; returns its
  // path. Throws when the file cannot be written.
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  // The names in the directory, sorted, hidden ones included.
  std::vector<std::string> names() const;

 private:
  std::string m_path;
};

// The names in a directory, sorted, hidden ones included. Throws when the
// directory cannot be read.
std::vector<std::string> namesIn(const std::string& directory);

// Writes bytes to path, replacing the file; false if that failed.
bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// The whole content of the file at path; empty if it cannot be read.
std::vector<uint8_t> readFileBytes(const std::string& path);
// Whether anything (a dangling link too) has that name.
bool fileExists(const std::string& path);

// A descriptor opened for reading in binary mode, closed at scope end.
// Throws when the file cannot be opened.
class ReadDescriptor {
 public:
  explicit ReadDescriptor(const std::string& path);
  ~ReadDescriptor();
  ReadDescriptor(const ReadDescriptor&) = delete;
  ReadDescriptor& operator=(const ReadDescriptor&) = delete;

  int fd() const { return m_fd; }

 private:
  int m_fd;
};

}  // namespace irtemp::test
