/*
 * Observes the open descriptors of the process, by opening and closing the null device or by
 * listing /proc/self/fd without the descriptor that the listing itself uses.
 */
#include "support/descriptors.h"

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <dirent.h>
#include <unistd.h>
#endif

#include <filesystem>

namespace irtemp::test {

int nextDescriptor() {
#if defined(_WIN32)
  const int fd = _open("NUL", _O_RDONLY);
  if (fd >= 0) _close(fd);
#else
  const int fd = open("/dev/null", O_RDONLY);
  if (fd >= 0) close(fd);
#endif
  // The number is free again by now, or -1 if the open failed. POSIX gives out the lowest free
  // number, so a descriptor left open meanwhile raises the next result.
  return fd;
}

#if !defined(_WIN32)
int openDescriptorCount() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count - 1;  // the iterator's own descriptor
}

std::set<std::string> openDescriptors() {
  std::set<std::string> result;
  DIR* d = opendir("/proc/self/fd");
  if (d == nullptr) return result;
  const std::string own = std::to_string(dirfd(d));
  while (const struct dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && name != own) result.insert(name);
  }
  closedir(d);
  return result;
}
#endif

}  // namespace irtemp::test
