/*
 * Puts real files on disk for tests and ties their lifetime to scope: directories and descriptors
 * are released by destructors, and a failed setup step throws.
 */
#include "file_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/file_builder.h"
#include "support/scratch_dir.h"

#ifndef O_BINARY
#define O_BINARY 0
#endif

namespace irtemp_test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "irtemp-file-XXXXXX").string();
  // mkdtemp replaces the X characters inside the string itself, so the pattern holds the real path
  // only after this call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  const std::string file = m_path + "/" + name;
  if (!irtemp::test::writeFileBytes(file, bytes)) throw std::runtime_error("cannot write " + file);
  return file;
}

ReadDescriptor::ReadDescriptor(const std::string& path) : m_fd(open(path.c_str(), O_RDONLY | O_BINARY)) {
  if (m_fd < 0) throw std::runtime_error("cannot open " + path);
}

ReadDescriptor::~ReadDescriptor() { close(m_fd); }

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The newline stays with its line: "a\nb" gives "a\n" and "b", and a final newline adds no
    // empty line.
    end = (end == std::string::npos) ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

}  // namespace irtemp_test
