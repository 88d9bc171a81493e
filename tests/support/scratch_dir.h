#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace irtemp::test {

// A directory of its own for the files of one test, removed with everything
// in it when it goes out of scope.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return m_path; }
  // The path of name inside the directory.
  std::string file(const std::string& name) const { return m_path + "/" + name; }
  // Writes bytes to a file of that name inside the directory; returns its path.
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const;

 private:
  std::string m_path;
};

// The whole content of a file; empty when it cannot be read.
std::vector<uint8_t> fileBytes(const std::string& path);

// A descriptor opened for reading in binary mode, closed at scope end.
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
