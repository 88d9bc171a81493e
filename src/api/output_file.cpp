/*
 * Writes a block of memory to a path as a whole new file, and turns failures of writing or reading
 * into an Error with a readable message. The data first goes to a file beside the target and takes
 * the target's place at commit, so it is complete before the target changes. Reading is left to
 * readOrdinaryFile, whose result is put into words here.
 */
#include <irtemp/output_file.hpp>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "api/whole_file.h"
#include "platform/platform_file.h"
#include "platform/replacement_file.h"

namespace irtemp {

namespace {

// A nonzero systemError decides the text and why is ignored; with 0, why is the text.
Error cannotWrite(const std::string& path, int systemError, const std::string& why) {
  Error e;
  e.kind = ErrorKind::CannotWrite;
  e.systemError = systemError;
  e.message = "cannot write " + path + ": " + (systemError != 0 ? std::strerror(systemError) : why);
  return e;
}

}  // namespace

Error writeFileAtomically(const std::string& path, const void* data, size_t size) {
  ReplacementFile replacement;
  switch (replacement.create(path.c_str())) {
    case ReplacementFile::Opened::Created: break;
    case ReplacementFile::Opened::Refused:
      if (replacement.refusedTarget()) {
        // A directory says so by errno (EISDIR), as readWholeFile's does.
        return cannotWrite(path, replacement.systemError(), "it exists and is no ordinary file");
      }
      return cannotWrite(path, replacement.systemError(), "it may not be written");
    case ReplacementFile::Opened::NotReplaceable:
      // Writing in place would not be all-or-nothing: refused.
      if (replacement.systemError() == EPERM) {
        // Passing 0 makes this sentence appear in place of the system's own text for EPERM.
        return cannotWrite(path, 0, "it cannot be replaced without changing its owner or group");
      }
      return cannotWrite(path, 0, "its directory does not allow a new file beside it to replace it with");
    case ReplacementFile::Opened::Failed:
      return cannotWrite(path, replacement.systemError(), "cannot create a file beside it");
  }
  // Cleared so that a stale errno from an earlier call cannot be reported as this write's cause.
  // If it is still 0 after a failure, ENOSPC is reported.
  errno = 0;
  if (!writeFully(replacement.fd(), data, size)) {
    // Read before abandon, whose own system calls could overwrite errno.
    const int error = errno != 0 ? errno : ENOSPC;
    replacement.abandon();
    return cannotWrite(path, error, "");
  }
  if (!replacement.commit()) return cannotWrite(path, replacement.systemError(), "cannot put the new file in place");
  return Error{};
}

// Done gives an empty Error, which tests as false. RadiometricFile::open words its failures here
// too.
Error wholeFileReadError(const std::string& path, WholeFileRead result, int systemError) {
  Error e;
  e.kind = ErrorKind::CannotRead;
  switch (result) {
    case WholeFileRead::Done: return Error{};
    case WholeFileRead::SystemError:
      e.systemError = systemError;
      e.message = "cannot read " + path + ": " + std::strerror(systemError);
      break;
    case WholeFileRead::NotOrdinaryFile:
      e.message = "cannot read " + path + ": it is no ordinary file (a pipe, a device or a socket)";
      break;
    case WholeFileRead::TooLarge:
      e.message = "cannot read " + path + ": it is larger than 2 GB, more than any radiometric file holds";
      break;
  }
  return e;
}

Result<std::vector<uint8_t>> readWholeFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  int systemError = 0;
  const WholeFileRead result = readOrdinaryFile(path.c_str(), LARGEST_RADIOMETRIC_FILE, bytes, systemError);
  if (result == WholeFileRead::Done) return bytes;
  return wholeFileReadError(path, result, systemError);
}

}  // namespace irtemp
