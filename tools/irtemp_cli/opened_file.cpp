#include "irtemp_cli/opened_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "exports/file_handle.h"
#include "irtemp_cli/cli_error.h"

namespace irtemp::cli {

void requireReadableFile(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) failFile("cannot open " + path + ": " + std::strerror(errno));
  if (S_ISDIR(info.st_mode)) failFile("cannot open " + path + ": it is a directory");
  std::FILE* probe = std::fopen(path.c_str(), "rb");
  if (probe == nullptr) failFile("cannot open " + path + ": " + std::strerror(errno));
  std::fclose(probe);
}

OpenedFile::OpenedFile(const std::string& path) : m_path(path) {
  // The library answers every failure with NULL; testing the path first
  // lets the message say whether the file is missing or not radiometric.
  requireReadableFile(path);
  m_handle = FPGA_open(path.c_str());
  if (m_handle == nullptr) failFile(path + " is not a radiometric image file");
}

OpenedFile::~OpenedFile() {
  if (m_handle != nullptr) FPGA_close(m_handle);
}

TempHandler& OpenedFile::calculator() const { return *m_handle->handler; }

}  // namespace irtemp::cli
