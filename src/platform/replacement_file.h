#pragma once

#include <memory>

// A new file that takes the place of a target only when it is complete.
// create() opens a file of its own under a unique temporary name in the
// target's directory; commit() forces it to the disk, closes it and renames
// it over the target. Until then the target is untouched, and a replacement
// that is abandoned (or destroyed uncommitted) removes its temporary file,
// so a failed save leaves the target as it was and nothing behind.
//
// A target that exists passes its permission bits (and, for a privileged
// process, its owner) on to the replacement; a new target gets 0666 less the
// file mode creation mask, as a file created in place would. A target that
// is a symbolic link to a file keeps the link: the file it points to is
// replaced. A target that exists but is no ordinary file (a directory, a
// device, a pipe, a socket) is never replaced: create() refuses it.
//
// On Windows a file that is open cannot be replaced: saving over a file that
// a handle holds open fails there, and the file stays as it was.
namespace irtemp {

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary file for target; false (and fd() -1) when it
  // cannot be created or given the target's permissions.
  bool create(const char* target);

  // The temporary file's descriptor, open for writing; -1 before create().
  int fd() const { return m_fd; }

  // Why create() or commit() failed: the target is no ordinary file, or the
  // system's error number of the step that failed (0 when none was given).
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
  bool m_refusedTarget = false;
  int m_error = 0;
};

}  // namespace irtemp
