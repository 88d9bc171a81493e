/*
 * Writes and reads whole files and turns each failure into an Error with the path and a reason.
 * Writing goes to a replacement file that is committed only once all bytes are in it; reading
 * accepts ordinary files up to a size limit. A default Error stands for success.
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

// The system's own text wins when there is an error number; why is used only when that is 0.
Error cannotWrite(const std::string& path, int systemError, const std::string& why) {
  return makeError(ErrorKind::CannotWrite, systemError != 0 ? std::strerror(systemError) : why, FilePart::None, path,
                   systemError);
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
        // Passes 0 on purpose, so that this sentence appears and not the system's general text for
        // EPERM.
        return cannotWrite(path, 0, "it cannot be replaced without changing its owner or group");
      }
      return cannotWrite(path, 0, "its directory does not allow a new file beside it to replace it with");
    case ReplacementFile::Opened::Failed:
      return cannotWrite(path, replacement.systemError(), "cannot create a file beside it");
  }
  // Cleared so that a value left by an earlier call is not taken for the reason of a failed write.
  errno = 0;
  if (!writeFully(replacement.fd(), data, size)) {
    // A write that fails without setting errno is reported as a full disk. The number is saved
    // before abandon, whose own system calls could overwrite it.
    const int error = errno != 0 ? errno : ENOSPC;
    replacement.abandon();
    return cannotWrite(path, error, "");
  }
  if (!replacement.commit()) return cannotWrite(path, replacement.systemError(), "cannot put the new file in place");
  return Error{};
}

const char* tooLargeToReadText() { return "it is larger than 2 GB, more than any radiometric file holds"; }

Error wholeFileReadError(const std::string& path, WholeFileRead result, int systemError) {
  const auto cannotRead = [&](std::string detail, int error) {
    return makeError(ErrorKind::CannotRead, std::move(detail), FilePart::None, path, error);
  };
  switch (result) {
    case WholeFileRead::Done: break;
    case WholeFileRead::SystemError: return cannotRead(std::strerror(systemError), systemError);
    case WholeFileRead::NotOrdinaryFile: return cannotRead("it is no ordinary file (a pipe, a device or a socket)", 0);
    case WholeFileRead::TooLarge: return cannotRead(tooLargeToReadText(), 0);
  }
  return Error{};
}

// The vector is returned only when the read is Done; with any other result its content is dropped
// and the caller gets the Error alone.
Result<std::vector<uint8_t>> readWholeFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  int systemError = 0;
  const WholeFileRead result = readOrdinaryFile(path.c_str(), LARGEST_RADIOMETRIC_FILE, bytes, systemError);
  if (result == WholeFileRead::Done) return bytes;
  return wholeFileReadError(path, result, systemError);
}

}  // namespace irtemp
