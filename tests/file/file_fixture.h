#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A temporary directory for the files of one test, removed with everything
// in it when the test ends, and descriptors opened on files inside it.
namespace irtemp_test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  // Writes bytes to a file of that name inside the directory; returns its path.
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const;

 private:
  std::string m_path;
};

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

// Splits captured output into lines, each with its line end.
std::vector<std::string> splitLines(const std::string& text);

}  // namespace irtemp_test
