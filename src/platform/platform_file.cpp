#include "platform/platform_file.h"

#include "platform/file_buffer.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

#ifndef O_BINARY
#define O_BINARY 0
#endif

namespace irtemp {

namespace {

// The largest count handed to one read or write: the CRT takes an unsigned
// int and returns an int, POSIX returns a ssize_t.
constexpr size_t MAX_CHUNK = static_cast<size_t>(INT_MAX) & ~static_cast<size_t>(0xFFF);

}  // namespace

#if defined(_WIN32)

int openForReading(const char* name) {
  const int fd = _open(name, _O_RDONLY | _O_BINARY);
  if (fd < 0) return fd;
  // Only an ordinary file can be read by seeking; a device (NUL, CON) or a
  // pipe is refused.
  struct _stat64 st;
  if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    _close(fd);
    return -1;
  }
  return fd;
}

namespace {

// One read or write of at most MAX_CHUNK bytes: the count, or -1.
long readOnce(int fd, void* buffer, size_t count) {
  return _read(fd, buffer, static_cast<unsigned int>(count));
}
long writeOnce(int fd, const void* buffer, size_t count) {
  return _write(fd, buffer, static_cast<unsigned int>(count));
}
bool interrupted() { return false; }

}  // namespace

int64_t seekTo(int fd, int64_t offset, int whence) { return _lseeki64(fd, offset, whence); }

int64_t readFullyAt(int fd, int64_t offset, void* buffer, size_t count) {
  if (offset < 0 || seekTo(fd, offset, SEEK_FROM_START) != offset) return -1;
  return static_cast<int64_t>(readFully(fd, buffer, count));
}

int64_t fileSize(int fd) {
  struct _stat64 st;
  return _fstat64(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool closeFile(int fd) { return _close(fd) == 0; }

bool syncFile(int fd) { return _commit(fd) == 0; }

int createUniqueFile(char* pathTemplate) {
  const size_t length = std::strlen(pathTemplate);
  if (length < 6) return -1;
  char* suffix = pathTemplate + length - 6;
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static unsigned long long counter = 0;
  unsigned long long seed = GetTickCount64() ^ (static_cast<unsigned long long>(_getpid()) << 20);
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned long long v = seed + 7919ull * ++counter;
    for (int k = 0; k < 6; ++k) {
      suffix[k] = letters[v % 36];
      v /= 36;
    }
    const int fd = _open(pathTemplate, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Windows files have no POSIX permission bits to pass on: a replacement
// file gets the default security of its directory, as a new file would.
FileOwnership fileOwnership(const char* path) {
  FileOwnership ownership;
  struct _stat64 st;
  ownership.exists = _stat64(path, &st) == 0;
  ownership.regular = ownership.exists && (st.st_mode & _S_IFMT) == _S_IFREG;
  return ownership;
}

unsigned int newFilePermissions() { return 0; }

bool applyOwnership(int, const FileOwnership&) { return true; }

std::unique_ptr<char[]> resolvedLinkTarget(const char*) { return nullptr; }

// MoveFileEx replaces an existing file but fails when that file is open
// without FILE_SHARE_DELETE, as the CRT opens it: a saveas over the handle's
// own file is then refused and the file stays as it was.
bool replaceFile(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool removeFile(const char* path) { return _unlink(path) == 0; }

#else  // POSIX

int openForReading(const char* name) {
  // The open does not wait: on a pipe without a writer it would block the
  // host for good. For an ordinary file the flag changes nothing, and it is
  // cleared again.
  const int fd = open(name, O_RDONLY | O_BINARY | O_NONBLOCK);
  if (fd < 0) return fd;
  // Only an ordinary file (links followed) can be read by seeking to its
  // end and back; a pipe, a device or a directory is refused. On an
  // ordinary file the flag has no effect and stays.
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

namespace {

// One read or write of at most MAX_CHUNK bytes: the count, or -1.
long readOnce(int fd, void* buffer, size_t count) { return static_cast<long>(read(fd, buffer, count)); }
long writeOnce(int fd, const void* buffer, size_t count) { return static_cast<long>(write(fd, buffer, count)); }
// A call that a signal cut short is made again.
bool interrupted() { return errno == EINTR; }

}  // namespace

int64_t seekTo(int fd, int64_t offset, int whence) {
  const off_t position = static_cast<off_t>(offset);
  if (static_cast<int64_t>(position) != offset) return -1;
  return static_cast<int64_t>(lseek(fd, position, whence));
}

int64_t readFullyAt(int fd, int64_t offset, void* buffer, size_t count) {
  const off_t position = static_cast<off_t>(offset);
  if (offset < 0 || static_cast<int64_t>(position) != offset) return -1;
  size_t total = 0;
  while (total < count) {
    const size_t chunk = count - total < MAX_CHUNK ? count - total : MAX_CHUNK;
    const ssize_t got = pread(fd, static_cast<char*>(buffer) + total, chunk, position + static_cast<off_t>(total));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && total == 0 && errno == EINVAL) return -1;  // a position the file cannot have
    if (got <= 0) break;
    total += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(total);
}

int64_t fileSize(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool closeFile(int fd) { return close(fd) == 0; }

bool syncFile(int fd) {
  int result;
  do {
    result = fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

int createUniqueFile(char* pathTemplate) { return mkstemp(pathTemplate); }

FileOwnership fileOwnership(const char* path) {
  FileOwnership ownership;
  struct stat st;
  if (stat(path, &st) != 0) return ownership;
  ownership.exists = true;
  ownership.regular = S_ISREG(st.st_mode);
  ownership.mode = static_cast<unsigned int>(st.st_mode) & 07777u;
  ownership.owner = static_cast<int64_t>(st.st_uid);
  ownership.group = static_cast<int64_t>(st.st_gid);
  return ownership;
}

// The mask can only be read by setting it; the library runs on one thread
// at a time, so putting it straight back is safe.
unsigned int newFilePermissions() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666u & ~static_cast<unsigned int>(mask);
}

bool applyOwnership(int fd, const FileOwnership& ownership) {
  if (ownership.owner >= 0 && ownership.group >= 0) {
    // Only a privileged process may give a file away; anyone else keeps the
    // replacement as its own, as a file written afresh would be.
    if (fchown(fd, static_cast<uid_t>(ownership.owner), static_cast<gid_t>(ownership.group)) != 0) {
      errno = 0;
    }
  }
  // After the owner: changing the owner clears the set-id bits.
  return fchmod(fd, static_cast<mode_t>(ownership.mode)) == 0;
}

std::unique_ptr<char[]> resolvedLinkTarget(const char* path) {
  struct stat st;
  if (lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return nullptr;
  char* resolved = realpath(path, nullptr);
  if (resolved == nullptr) return nullptr;
  const size_t size = std::strlen(resolved) + 1;
  std::unique_ptr<char[]> copy(new (std::nothrow) char[size]);
  if (copy) std::memcpy(copy.get(), resolved, size);
  std::free(resolved);
  return copy;
}

bool replaceFile(const char* from, const char* to) { return std::rename(from, to) == 0; }

bool removeFile(const char* path) { return unlink(path) == 0; }

#endif

namespace {

// Where the two readers of whole files put the bytes: prepare(size) makes
// room and returns it (nullptr when there is no memory), clear() gives it
// up after a failed read.
// An empty file gets room that is no null pointer, into which nothing is
// read.
uint8_t noRoom = 0;

struct VectorTarget {
  std::vector<uint8_t>& bytes;
  uint8_t* prepare(size_t size) {
    bytes.resize(size);
    return size == 0 ? &noRoom : bytes.data();
  }
  void clear() { bytes.clear(); }
};

struct BufferTarget {
  FileBuffer& bytes;
  uint8_t* prepare(size_t size) {
    if (!bytes.allocate(size)) return nullptr;
    return size == 0 ? &noRoom : bytes.data();
  }
  void clear() { bytes.release(); }
};

template <typename Target>
WholeFileRead readWhole(const char* path, int64_t maxSize, Target target, int& systemError) {
  systemError = 0;
#if defined(_WIN32)
  const int fd = _open(path, _O_RDONLY | _O_BINARY);
#else
  const int fd = open(path, O_RDONLY | O_BINARY | O_NONBLOCK | O_CLOEXEC);
#endif
  if (fd < 0) {
    systemError = errno;
    return WholeFileRead::SystemError;
  }
  WholeFileRead result = WholeFileRead::Done;
#if defined(_WIN32)
  struct _stat64 st;
  const bool statted = _fstat64(fd, &st) == 0;
  const bool directory = statted && (st.st_mode & _S_IFMT) == _S_IFDIR;
  const bool regular = statted && (st.st_mode & _S_IFMT) == _S_IFREG;
#else
  struct stat st;
  const bool statted = fstat(fd, &st) == 0;
  const bool directory = statted && S_ISDIR(st.st_mode);
  const bool regular = statted && S_ISREG(st.st_mode);
#endif
  if (!statted) {
    systemError = errno;
    result = WholeFileRead::SystemError;
  } else if (directory) {
    systemError = EISDIR;
    result = WholeFileRead::SystemError;
  } else if (!regular) {
    result = WholeFileRead::NotOrdinaryFile;
  } else if (static_cast<int64_t>(st.st_size) > maxSize) {
    result = WholeFileRead::TooLarge;
  } else {
    const size_t size = static_cast<size_t>(st.st_size);
    uint8_t* room = target.prepare(size);
    if (room == nullptr) {
      systemError = ENOMEM;
      result = WholeFileRead::SystemError;
    } else {
      errno = 0;
      const size_t got = readFully(fd, room, size);
      if (got != size) {
        systemError = errno != 0 ? errno : EIO;
        result = WholeFileRead::SystemError;
        target.clear();
      }
    }
  }
  closeFile(fd);
  return result;
}

}  // namespace

WholeFileRead readOrdinaryFile(const char* path, int64_t maxSize, std::vector<uint8_t>& bytes, int& systemError) {
  return readWhole(path, maxSize, VectorTarget{bytes}, systemError);
}

WholeFileRead readOrdinaryFile(const char* path, int64_t maxSize, FileBuffer& bytes, int& systemError) {
  return readWhole(path, maxSize, BufferTarget{bytes}, systemError);
}

size_t readFully(int fd, void* buffer, size_t count) {
  size_t total = 0;
  while (total < count) {
    const size_t chunk = count - total < MAX_CHUNK ? count - total : MAX_CHUNK;
    const long got = readOnce(fd, static_cast<char*>(buffer) + total, chunk);
    if (got < 0 && interrupted()) continue;
    if (got <= 0) break;
    total += static_cast<size_t>(got);
  }
  return total;
}

bool writeFully(int fd, const void* buffer, size_t count) {
  size_t total = 0;
  while (total < count) {
    const size_t chunk = count - total < MAX_CHUNK ? count - total : MAX_CHUNK;
    const long put = writeOnce(fd, static_cast<const char*>(buffer) + total, chunk);
    if (put < 0 && interrupted()) continue;
    if (put <= 0) return false;
    total += static_cast<size_t>(put);
  }
  return true;
}

}  // namespace irtemp
