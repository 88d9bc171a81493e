#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The exports' file access through descriptors, in one place so that each
// platform maps it to its own calls: POSIX open/read/write/lseek/close, or
// the CRT's _open/_read/_write/_lseeki64/_close (every file in binary mode)
// and the Win32 file calls on Windows.
namespace irtemp {

class FileBuffer;

constexpr int SEEK_FROM_START = 0;
constexpr int SEEK_FROM_END = 2;

// Every descriptor that these calls open is closed on exec (a child that
// the host starts inherits none) and is never 0, 1 or 2: a host that has
// closed its standard input, output or error must not find a file of ours
// there, where its own output (or ours, the trace lines) would go into it.

// Opens name for reading only, in binary mode. Returns the descriptor, or a
// negative value; also when name is no ordinary file (a pipe, a device, a
// directory), which is refused without waiting for a writer. On Windows the
// file is shared for deletion, so that a file it holds open can still be
// replaced by renaming another file over it.
int openForReading(const char* name);

// Reads the whole ordinary file at path into bytes, if it holds at most
// maxSize bytes. The result tells what stood in the way.
enum class WholeFileRead { Done, SystemError, NotOrdinaryFile, TooLarge };
WholeFileRead readOrdinaryFile(const char* path, int64_t maxSize, std::vector<uint8_t>& bytes, int& systemError);
// The same into a FileBuffer (platform/file_buffer.h), which large files
// fill faster. Memory that cannot be had is a SystemError (ENOMEM).
WholeFileRead readOrdinaryFile(const char* path, int64_t maxSize, FileBuffer& bytes, int& systemError);

// Reads count bytes, going on after short reads; returns the bytes read,
// fewer only at the end of the file or on an error.
size_t readFully(int fd, void* buffer, size_t count);

// Reads count bytes at offset, going on after short reads, without the
// descriptor's position: two threads reading one descriptor do not disturb
// each other. Returns the bytes read (fewer only at the end of the file or
// on an error), or -1 when offset is no position of the file.
int64_t readFullyAt(int fd, int64_t offset, void* buffer, size_t count);

// Writes count bytes, going on after short writes; false as soon as one
// write fails or writes nothing (a full disk, a file size limit).
bool writeFully(int fd, const void* buffer, size_t count);

// Moves the position; returns the new position, or -1.
int64_t seekTo(int fd, int64_t offset, int whence);

// Closes the descriptor; false when the close reports an error (for a file
// just written, data that did not reach the disk).
bool closeFile(int fd);

// Forces the file's data to the disk; false on an error.
bool syncFile(int fd);

// The size of the open file, or -1.
int64_t fileSizeOf(int fd);

// Cuts or extends the open file to size bytes; false on an error.
bool truncateFile(int fd, int64_t size);

// Creates a new file for writing only, in binary mode, under a unique name
// made from pathTemplate, whose last six characters are "XXXXXX" and are
// replaced in place. The file is created exclusively (nothing, not even a
// symbolic link, stood at that name) with the permission bits mode, of which
// the system takes away those of the process's file mode creation mask (the
// mask itself is never changed). Returns the descriptor, or -1 with errno.
int createExclusiveFile(char* pathTemplate, unsigned int mode);

// Opens an existing ordinary file for writing only, in binary mode, without
// truncating it and without following a symbolic link at path. -1 with
// errno otherwise (EINVAL for a file that is no ordinary file).
int openExistingForWriting(const char* path);

// What path (followed through symbolic links) is.
struct FileOwnership {
  bool exists = false;
  bool regular = false;   // an ordinary file, not a directory, device, pipe or socket
  bool directory = false;
  unsigned int mode = 0;  // permission bits, including set-id and sticky
  int64_t owner = -1;
  int64_t group = -1;
};
FileOwnership fileOwnership(const char* path);

// Whether this process (its effective user and groups) may write the file
// at path, as an open for writing would find. On Windows only the file's
// read-only attribute is looked at.
bool mayWrite(const char* path);

// Gives the open file the owner and group of ownership where they differ
// from its own. OwnerKept when they are now the same, OwnerNotKept when this
// process may not give them (an unprivileged process, a file of another
// user or group), Failed when the file cannot be examined.
enum class OwnershipResult { OwnerKept, OwnerNotKept, Failed };
OwnershipResult giveOwner(int fd, const FileOwnership& ownership);

// Sets the open file's permission bits; false on an error.
bool setPermissions(int fd, unsigned int mode);

// The file that path names once the symbolic link at its end is followed,
// and the link that one points to, and so on, also when the last link points
// to nothing (the file it names is then what a save creates); a relative
// link is read from the directory that holds it. A path that is no link
// comes back as it is (Windows: always). NULL for a chain of links that does
// not end (or out of memory).
std::unique_ptr<char[]> followLinks(const char* path);

// The directory part of path (everything up to its last separator: '/', on
// Windows also '\\' and ':') with pattern behind it, for a temporary name
// such as ".irtemp-XXXXXX" beside the file: a rename within one directory
// never has to cross file systems. Null when memory cannot be had.
std::unique_ptr<char[]> tempNameBeside(const char* path, const char* pattern);

// Moves the file from over to, replacing to atomically where the platform
// can; false when it cannot (to is then unchanged). On Windows a file that
// is open with delete sharing, as openForReading opens it, is replaced too.
bool replaceFile(const char* from, const char* to);

// Removes the file; false on an error.
bool removeFile(const char* path);

}  // namespace irtemp
