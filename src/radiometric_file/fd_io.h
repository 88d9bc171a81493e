#pragma once

#include <cstddef>
#include <cstdint>

// Descriptor access for the block readers: POSIX read/lseek, or the CRT's
// _read/_lseek on Windows (descriptors opened with O_BINARY there).
#if defined(_WIN32)
#include <io.h>
#include <climits>
#else
#include <unistd.h>
#endif

namespace irtemp {

// Moves the descriptor's position; returns the new position, or -1 when
// the position cannot be taken (negative, or beyond what the platform's
// offset type holds).
inline int64_t fdSeek(int fd, int64_t offset, int whence) {
#if defined(_WIN32)
  if (offset < LONG_MIN || offset > LONG_MAX) return -1;
  return _lseek(fd, static_cast<long>(offset), whence);
#else
  // A 32-bit off_t would wrap a far position into a near one.
  if (static_cast<int64_t>(static_cast<off_t>(offset)) != offset) return -1;
  return static_cast<int64_t>(lseek(fd, static_cast<off_t>(offset), whence));
#endif
}

// Reads up to count bytes; returns the number read, 0 at the end of the
// file, or -1 on an error.
inline int32_t fdRead(int fd, void* buffer, size_t count) {
#if defined(_WIN32)
  return _read(fd, buffer, static_cast<unsigned int>(count));
#else
  return static_cast<int32_t>(read(fd, buffer, count));
#endif
}

}  // namespace irtemp
