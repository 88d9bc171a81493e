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

// Opens name for reading only, in binary mode. Returns the descriptor, or a
// negative value; also when name is no ordinary file (a pipe, a device, a
// directory), which is refused without waiting for a writer.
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

// Writes count bytes, going on after short writes; false as soon as one
// write fails or writes nothing (a full disk, a file size limit).
bool writeFully(int fd, const void* buffer, size_t count);

// Moves the position; returns the new position, or -1.
int64_t seekTo(int fd, int64_t offset, int whence);

// Reads count bytes at offset, going on after short reads: the bytes read
// (fewer only at the end of the file or on an error), or -1 when offset is
// no position of the file. Where the platform can, the file position stays.
int64_t readFullyAt(int fd, int64_t offset, void* buffer, size_t count);

// The size of the open file, or -1.
int64_t fileSize(int fd);

// Closes the descriptor; false when the close reports an error (for a file
// just written, data that did not reach the disk).
bool closeFile(int fd);

// Forces the file's data to the disk; false on an error.
bool syncFile(int fd);

// Creates a new file for writing only, in binary mode, under a unique name
// made from pathTemplate, whose last six characters are "XXXXXX" and are
// replaced in place. The file is created exclusively (it did not exist) and
// is readable and writable by its owner only. Returns the descriptor, or -1.
int createUniqueFile(char* pathTemplate);

// The ownership and permission bits that a replaced file passes on to its
// replacement.
struct FileOwnership {
  bool exists = false;
  bool regular = false;   // an ordinary file, not a directory, device, pipe or socket
  unsigned int mode = 0;  // permission bits, including set-id and sticky
  int64_t owner = -1;
  int64_t group = -1;
};

// What path (followed through symbolic links) has; exists is false when
// there is no such file.
FileOwnership fileOwnership(const char* path);

// The permission bits that a new file of this process gets: 0666 less the
// process's file mode creation mask.
unsigned int newFilePermissions();

// Gives the open file the ownership (as far as this process may) and the
// permission bits; false when the permission bits cannot be set.
bool applyOwnership(int fd, const FileOwnership& ownership);

// When path is a symbolic link to an existing file, the path of that file;
// otherwise nothing. Replacing a link's target keeps the link.
std::unique_ptr<char[]> resolvedLinkTarget(const char* path);

// Moves the file from over to, replacing to atomically where the platform
// can; false when it cannot (to is then unchanged).
bool replaceFile(const char* from, const char* to);

// Removes the file; false on an error.
bool removeFile(const char* path);

}  // namespace irtemp
