#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A new file that takes the place of a target only when it is complete.
// create() opens a file of its own under a unique temporary name in the
// target's directory (created exclusively, closed on exec, never on
// descriptor 0, 1 or 2); commit() forces it to the disk, closes it and
// renames it over the target. Until then the target is untouched, and a
// replacement that is abandoned (or destroyed uncommitted) removes its
// temporary file, so a failed save leaves the target as it was and nothing
// behind.
//
// Who may replace what: a target that exists must be an ordinary file that
// this process may write (as an open for writing would find); otherwise it
// is refused before anything is created. The replacement gets the target's
// owner and group and, when it is complete, its permission bits: until then
// it has no permission that the target lacks. A new target gets 0666 less
// the file mode creation mask, applied by the system (the mask is never
// changed). A target that is a symbolic link keeps the link: the file it
// points to is replaced, or created when it does not exist.
//
// Where a writable target cannot be replaced whole (its directory refuses a
// new file, or the replacement cannot get the target's owner and group, as
// for an unprivileged process writing a file of another user), create()
// says so and leaves the choice to the caller: writing the target in place
// (InPlaceFile) or giving up.
//
// On Windows the target may be a file that is open, as long as every handle
// on it shares deletion (openForReading opens files so): the rename replaces
// it and the open handles go on reading the old file.
namespace irtemp {

class ReplacementFile {
 public:
  enum class Opened {
    Created,         // the temporary file is open: fd()
    NotReplaceable,  // the target exists and may be written, but cannot be replaced whole
    Refused,         // the target exists and is no ordinary file, or may not be written
    Failed,          // the temporary file cannot be created: systemError()
  };

  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  Opened create(const char* target);

  // The temporary file's descriptor, open for writing; -1 unless create()
  // gave Created.
  int fd() const { return m_fd; }

  // The file that the replacement takes the place of: the target with its
  // symbolic links followed. NULL before create(), and when it gave Failed
  // for want of memory or for a chain of links without end.
  const char* target() const { return m_target.get(); }

  // Why create() or commit() failed: the target is no ordinary file (with
  // EISDIR for a directory, else 0), or the system's error number of the
  // step that failed (EACCES for a target that may not be written, or whose
  // directory refuses a new file; EPERM for a target whose owner cannot be
  // kept; 0 when none was given).
  bool refusedTarget() const { return m_refusedTarget; }
  int systemError() const { return m_error; }

  // Puts the complete file in the target's place; false when any step
  // fails, and the temporary file is then removed.
  bool commit();

  // Closes and removes the temporary file; the target stays as it was.
  void abandon();

 private:
  std::unique_ptr<char[]> m_target;
  std::unique_ptr<char[]> m_tempName;
  int m_fd = -1;
  bool m_replacesExisting = false;
  unsigned int m_mode = 0;  // the replaced file's permission bits
  bool m_refusedTarget = false;
  int m_error = 0;
};

// An existing file rewritten where it is: for a target that may be written
// but not replaced. Nothing is written before rewrite() gets the whole new
// content; then it is written from the start, the file is cut to its
// length and forced to the disk. Not all-or-nothing: a write that fails
// part-way (a full disk) leaves the file partly rewritten. The file keeps
// its owner, group and permission bits.
class InPlaceFile {
 public:
  InPlaceFile() = default;
  ~InPlaceFile();
  InPlaceFile(const InPlaceFile&) = delete;
  InPlaceFile& operator=(const InPlaceFile&) = delete;

  // Opens path (an existing ordinary file, no symbolic link) for writing,
  // without truncating it; false when it cannot.
  bool open(const char* path);
  int fd() const { return m_fd; }

  // Writes data as the file's whole content, cuts the file to size bytes,
  // forces it to the disk and closes it; false when a step fails.
  bool rewrite(const uint8_t* data, size_t size);

 private:
  int m_fd = -1;
};

}  // namespace irtemp
