#include "platform/platform_file.h"

#include "platform/file_buffer.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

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
#include <time.h>
#include <unistd.h>
#if defined(__has_include)
#if __has_include(<sys/random.h>)
#include <sys/random.h>
#define IRTEMP_HAVE_GETRANDOM 1
#endif
#endif
#endif

#ifndef O_BINARY
#define O_BINARY 0
#endif

namespace irtemp {

namespace {

// The largest count handed to one read or write: the CRT takes an unsigned
// int and returns an int, POSIX returns a ssize_t.
constexpr size_t MAX_CHUNK = static_cast<size_t>(INT_MAX) & ~static_cast<size_t>(0xFFF);


// Names of temporary files: random enough that no other program guesses
// them ahead (the exclusive creation makes a guess harmless anyway: it only
// costs another attempt).
uint64_t nameBits() {
  static std::atomic<uint64_t> counter{0};
  uint64_t v = counter.fetch_add(0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(std::time(nullptr));
#if defined(_WIN32)
  v ^= static_cast<uint64_t>(GetTickCount64()) << 17;
  v ^= static_cast<uint64_t>(_getpid()) << 40;
  LARGE_INTEGER ticks;
  if (QueryPerformanceCounter(&ticks)) v ^= static_cast<uint64_t>(ticks.QuadPart) * 0xBF58476D1CE4E5B9ull;
#else
  uint64_t entropy = 0;
#if defined(IRTEMP_HAVE_GETRANDOM)
  if (getrandom(&entropy, sizeof entropy, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof entropy)) entropy = 0;
#endif
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  v ^= entropy ^ (static_cast<uint64_t>(now.tv_nsec) << 20) ^ (static_cast<uint64_t>(getpid()) << 44);
#endif
  // splitmix64's finaliser spreads every input bit over the name.
  v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
  v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
  return v ^ (v >> 31);
}

void fillName(char* suffix) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  uint64_t v = nameBits();
  for (int k = 0; k < 6; ++k) {
    suffix[k] = letters[v % 36];
    v /= 36;
  }
}

bool isSeparator(char c) {
#if defined(_WIN32)
  return c == '/' || c == '\\' || c == ':';
#else
  return c == '/';
#endif
}

}  // namespace

std::unique_ptr<char[]> tempNameBeside(const char* path, const char* pattern) {
  size_t dirLength = std::strlen(path);
  while (dirLength > 0 && !isSeparator(path[dirLength - 1])) --dirLength;
  const size_t patternSize = std::strlen(pattern) + 1;
  std::unique_ptr<char[]> name(new (std::nothrow) char[dirLength + patternSize]);
  if (name) {
    std::memcpy(name.get(), path, dirLength);
    std::memcpy(name.get() + dirLength, pattern, patternSize);
  }
  return name;
}

#if defined(_WIN32)

namespace {

// A CRT descriptor below 3 is given up for one above: the handle is
// duplicated (not inheritable) onto new descriptors until one lies above the
// standard streams, and the low ones are closed again. Returns the
// descriptor, or -1.
int aboveStandardStreams(int fd, int crtFlags) {
  if (fd < 0 || fd > 2) return fd;
  int held[3];
  int count = 0;
  int current = fd;
  while (current >= 0 && current <= 2 && count < 3) {
    held[count++] = current;
    HANDLE copy = nullptr;
    const HANDLE self = GetCurrentProcess();
    if (!DuplicateHandle(self, reinterpret_cast<HANDLE>(_get_osfhandle(current)), self, &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      current = -1;
      break;
    }
    current = _open_osfhandle(reinterpret_cast<intptr_t>(copy), crtFlags);
    if (current < 0) CloseHandle(copy);
  }
  for (int k = 0; k < count; ++k) _close(held[k]);
  return current;
}

// An ordinary file opened through the Win32 call, so that the share mode
// can be chosen: reading and writing by others as the CRT allows, and
// deletion, so that the file can be replaced while it is open. The handle
// is not inheritable. Returns the descriptor, or -1.
int openShared(const char* name, DWORD access, int crtFlags) {
  const HANDLE h = CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
    return -1;
  }
  // Only an ordinary file can be read by seeking; a device (NUL, CON) or a
  // pipe is refused. A directory cannot be opened this way at all.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    errno = EINVAL;
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), crtFlags);
  if (fd < 0) {
    CloseHandle(h);
    return -1;
  }
  return aboveStandardStreams(fd, crtFlags);
}

}  // namespace

int openForReading(const char* name) { return openShared(name, GENERIC_READ, _O_RDONLY | _O_BINARY | _O_NOINHERIT); }

int openExistingForWriting(const char* path) { return openShared(path, GENERIC_WRITE, _O_BINARY | _O_NOINHERIT); }

namespace {

// One read or write of at most MAX_CHUNK bytes: the count, or -1.
long readOnce(int fd, void* buffer, size_t count) {
  return _read(fd, buffer, static_cast<unsigned int>(count));
}
long writeOnce(int fd, const void* buffer, size_t count) {
  return _write(fd, buffer, static_cast<unsigned int>(count));
}
bool interrupted() { return false; }

// A positioned read through the Win32 handle: the CRT keeps no position of
// its own for a file in binary mode.
long readOnceAt(int fd, int64_t offset, void* buffer, size_t count) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) return -1;
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  DWORD got = 0;
  if (!ReadFile(h, buffer, static_cast<DWORD>(count), &got, &at)) return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  return static_cast<long>(got);
}

}  // namespace

int64_t seekTo(int fd, int64_t offset, int whence) { return _lseeki64(fd, offset, whence); }

bool closeFile(int fd) { return _close(fd) == 0; }

bool syncFile(int fd) { return _commit(fd) == 0; }

int64_t fileSizeOf(int fd) {
  struct _stat64 st;
  return _fstat64(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool truncateFile(int fd, int64_t size) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  LARGE_INTEGER at;
  at.QuadPart = size;
  return h != INVALID_HANDLE_VALUE && SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
}

int createExclusiveFile(char* pathTemplate, unsigned int) {
  const size_t length = std::strlen(pathTemplate);
  if (length < 6) {
    errno = EINVAL;
    return -1;
  }
  char* suffix = pathTemplate + length - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fillName(suffix);
    // Windows files have no permission bits to pass: the file gets the
    // default security of its directory, and stays writable.
    const int fd =
        _open(pathTemplate, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd >= 0) {
      const int moved = aboveStandardStreams(fd, _O_BINARY | _O_NOINHERIT);
      if (moved < 0) _unlink(pathTemplate);
      return moved;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Windows files have no POSIX permission bits or owners to pass on: a
// replacement file gets the default security of its directory, as a new
// file would.
FileOwnership fileOwnership(const char* path) {
  FileOwnership ownership;
  struct _stat64 st;
  ownership.exists = _stat64(path, &st) == 0;
  ownership.regular = ownership.exists && (st.st_mode & _S_IFMT) == _S_IFREG;
  ownership.directory = ownership.exists && (st.st_mode & _S_IFMT) == _S_IFDIR;
  return ownership;
}

// Only the read-only attribute keeps a file from being written.
bool mayWrite(const char* path) { return _access(path, 2) == 0; }

OwnershipResult giveOwner(int, const FileOwnership&) { return OwnershipResult::OwnerKept; }

bool setPermissions(int, unsigned int) { return true; }

std::unique_ptr<char[]> followLinks(const char* path) {
  const size_t size = std::strlen(path) + 1;
  std::unique_ptr<char[]> copy(new (std::nothrow) char[size]);
  if (copy) std::memcpy(copy.get(), path, size);
  return copy;
}

namespace {

// The rename of Windows 10 1709 and later that removes the name of a target
// at once, also while the target is open (with delete sharing): the class
// FileRenameInfoEx with the flags "replace if exists" and "POSIX semantics",
// declared here because older headers lack them. Its record starts with the
// flags where FILE_RENAME_INFO has ReplaceIfExists.
constexpr int FILE_RENAME_INFO_EX_CLASS = 22;
constexpr DWORD RENAME_REPLACE_IF_EXISTS = 0x1;
constexpr DWORD RENAME_POSIX_SEMANTICS = 0x2;

struct RenameInfoEx {
  DWORD flags;
  HANDLE rootDirectory;
  DWORD fileNameLength;  // bytes, without the terminating NUL
  WCHAR fileName[MAX_PATH + 1];
};

bool renameOverOpenFile(const char* from, const char* to) {
  WCHAR wideTo[MAX_PATH + 1];
  if (MultiByteToWideChar(CP_ACP, 0, to, -1, wideTo, MAX_PATH + 1) == 0) return false;
  RenameInfoEx info = {};
  const DWORD full = GetFullPathNameW(wideTo, MAX_PATH + 1, info.fileName, nullptr);
  if (full == 0 || full > MAX_PATH) return false;
  info.flags = RENAME_REPLACE_IF_EXISTS | RENAME_POSIX_SEMANTICS;
  info.rootDirectory = nullptr;
  info.fileNameLength = full * static_cast<DWORD>(sizeof(WCHAR));
  const HANDLE h = CreateFileA(from, DELETE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const BOOL renamed = SetFileInformationByHandle(h, static_cast<FILE_INFO_BY_HANDLE_CLASS>(FILE_RENAME_INFO_EX_CLASS),
                                                  &info, static_cast<DWORD>(sizeof info));
  CloseHandle(h);
  return renamed != 0;
}

// Where no rename can replace an open file (older systems, wine): the open
// file, which shares deletion, is renamed aside to a unique name in its
// directory, the new file takes its name, and the old one is deleted (it
// goes once its last handle is closed). When the second rename fails the old
// file gets its name back, so a failure leaves the target as it was.
bool replaceByMovingAside(const char* from, const char* to) {
  const std::unique_ptr<char[]> aside = tempNameBeside(to, ".irtemp-old-XXXXXX");
  if (!aside) return false;
  char* suffix = aside.get() + std::strlen(aside.get()) - 6;
  bool movedAside = false;
  for (int attempt = 0; attempt < 100 && !movedAside; ++attempt) {
    fillName(suffix);
    movedAside = MoveFileExA(to, aside.get(), MOVEFILE_WRITE_THROUGH) != 0;
    if (!movedAside && GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (!movedAside) return false;
  if (!MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH)) {
    MoveFileExA(aside.get(), to, MOVEFILE_WRITE_THROUGH);
    return false;
  }
  DeleteFileA(aside.get());
  return true;
}

}  // namespace

// MoveFileEx replaces an existing file that is not open. A target that is
// open, as the handle's own file is while a host saves over it, can only be
// replaced when every handle on it shares deletion (openForReading opens
// files so): by the POSIX-semantics rename where the system has it (one
// atomic step), else by moving the open file aside first (two renames; only
// a crash between them could leave the old file under its temporary name
// and none under the target's). When every way fails the target stays as it
// was.
bool replaceFile(const char* from, const char* to) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
    if (renameOverOpenFile(from, to) || replaceByMovingAside(from, to)) return true;
  }
  errno = EACCES;
  return false;
}

bool removeFile(const char* path) { return _unlink(path) == 0; }

#else  // POSIX

namespace {

// A descriptor below 3 is moved above the standard streams (and the low one
// closed again). Returns the descriptor, or -1.
int aboveStandardStreams(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  const int error = errno;
  close(fd);
  errno = error;
  return moved;
}

// An ordinary file opened without waiting (on a pipe without a writer an
// open would block the host for good; on an ordinary file the flag has no
// effect, and it stays) and without inheritance. -1 with errno
// EINVAL for anything but an ordinary file (links followed unless flags
// says otherwise): a pipe, a device or a directory.
int openOrdinary(const char* name, int flags) {
  const int fd = aboveStandardStreams(open(name, flags | O_BINARY | O_NONBLOCK | O_CLOEXEC));
  if (fd < 0) return fd;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

}  // namespace

int openForReading(const char* name) { return openOrdinary(name, O_RDONLY); }

int openExistingForWriting(const char* path) { return openOrdinary(path, O_WRONLY | O_NOFOLLOW); }

namespace {

// One read or write of at most MAX_CHUNK bytes: the count, or -1.
long readOnce(int fd, void* buffer, size_t count) { return static_cast<long>(read(fd, buffer, count)); }
long writeOnce(int fd, const void* buffer, size_t count) { return static_cast<long>(write(fd, buffer, count)); }
long readOnceAt(int fd, int64_t offset, void* buffer, size_t count) {
  return static_cast<long>(pread(fd, buffer, count, static_cast<off_t>(offset)));
}
// A call that a signal cut short is made again.
bool interrupted() { return errno == EINTR; }

}  // namespace

int64_t seekTo(int fd, int64_t offset, int whence) {
  const off_t position = static_cast<off_t>(offset);
  if (static_cast<int64_t>(position) != offset) return -1;
  return static_cast<int64_t>(lseek(fd, position, whence));
}

bool closeFile(int fd) { return close(fd) == 0; }

bool syncFile(int fd) {
  int result;
  do {
    result = fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

int64_t fileSizeOf(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool truncateFile(int fd, int64_t size) {
  const off_t length = static_cast<off_t>(size);
  if (static_cast<int64_t>(length) != size) return false;
  int result;
  do {
    result = ftruncate(fd, length);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

int createExclusiveFile(char* pathTemplate, unsigned int mode) {
  const size_t length = std::strlen(pathTemplate);
  if (length < 6) {
    errno = EINVAL;
    return -1;
  }
  char* suffix = pathTemplate + length - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fillName(suffix);
    // O_EXCL: a name that exists, a symbolic link too, is never opened.
    const int fd = open(pathTemplate, O_WRONLY | O_CREAT | O_EXCL | O_BINARY | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) {
      const int moved = aboveStandardStreams(fd);
      if (moved < 0) {
        const int error = errno;
        unlink(pathTemplate);
        errno = error;
      }
      return moved;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

FileOwnership fileOwnership(const char* path) {
  FileOwnership ownership;
  struct stat st;
  if (stat(path, &st) != 0) return ownership;
  ownership.exists = true;
  ownership.regular = S_ISREG(st.st_mode);
  ownership.directory = S_ISDIR(st.st_mode);
  ownership.mode = static_cast<unsigned int>(st.st_mode) & 07777u;
  ownership.owner = static_cast<int64_t>(st.st_uid);
  ownership.group = static_cast<int64_t>(st.st_gid);
  return ownership;
}

// The effective ids decide, as they do for an open.
bool mayWrite(const char* path) { return faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0; }

OwnershipResult giveOwner(int fd, const FileOwnership& ownership) {
  struct stat st;
  if (fstat(fd, &st) != 0) return OwnershipResult::Failed;
  if (static_cast<int64_t>(st.st_uid) == ownership.owner && static_cast<int64_t>(st.st_gid) == ownership.group) {
    return OwnershipResult::OwnerKept;
  }
  // Only a privileged process may give a file away, and only a member of
  // the group may give it that group.
  if (fchown(fd, static_cast<uid_t>(ownership.owner), static_cast<gid_t>(ownership.group)) != 0) {
    return OwnershipResult::OwnerNotKept;
  }
  return OwnershipResult::OwnerKept;
}

bool setPermissions(int fd, unsigned int mode) { return fchmod(fd, static_cast<mode_t>(mode)) == 0; }

std::unique_ptr<char[]> followLinks(const char* path) {
  // The kernel's own limit of links followed on one path.
  constexpr int MAX_LINKS = 40;
  try {
    std::string current = path;
    for (int hops = 0; hops <= MAX_LINKS; ++hops) {
      struct stat st;
      if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        std::unique_ptr<char[]> copy(new (std::nothrow) char[current.size() + 1]);
        if (copy) std::memcpy(copy.get(), current.c_str(), current.size() + 1);
        return copy;
      }
      std::string text(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
      ssize_t got;
      while ((got = readlink(current.c_str(), &text[0], text.size())) >= static_cast<ssize_t>(text.size())) {
        text.resize(text.size() * 2);
      }
      if (got < 0) return nullptr;
      text.resize(static_cast<size_t>(got));
      // A relative link is read from the directory that holds it.
      if (!text.empty() && text[0] == '/') {
        current = text;
      } else {
        const size_t slash = current.rfind('/');
        current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + text;
      }
    }
    errno = ELOOP;
    return nullptr;
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return nullptr;
  }
}

bool replaceFile(const char* from, const char* to) { return std::rename(from, to) == 0; }

bool removeFile(const char* path) { return unlink(path) == 0; }

#endif

namespace {

// Where the two readers of whole files put the bytes: prepare(size) makes
// room and returns it (nullptr when there is no memory), clear() gives it
// up after a failed read. An empty file gets room that is no null pointer,
// into which nothing is read.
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
  constexpr int flags = _O_RDONLY | _O_BINARY | _O_NOINHERIT;
  const int fd = aboveStandardStreams(_open(path, flags), flags);
#else
  // Without waiting: a pipe is refused at once, not read.
  const int fd = aboveStandardStreams(open(path, O_RDONLY | O_BINARY | O_NONBLOCK | O_CLOEXEC));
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

int64_t readFullyAt(int fd, int64_t offset, void* buffer, size_t count) {
  if (offset < 0) return -1;
#if !defined(_WIN32)
  if (static_cast<int64_t>(static_cast<off_t>(offset)) != offset) return -1;
#endif
  size_t total = 0;
  while (total < count) {
    const size_t chunk = count - total < MAX_CHUNK ? count - total : MAX_CHUNK;
    const long got = readOnceAt(fd, offset + static_cast<int64_t>(total), static_cast<char*>(buffer) + total, chunk);
    if (got < 0 && interrupted()) continue;
    if (got <= 0) break;
    total += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(total);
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
