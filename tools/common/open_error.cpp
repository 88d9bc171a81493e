#include "common/open_error.h"

#include <cerrno>

namespace irtemp::common {

// The one line for a failed open or read of path (without "irtemp: "),
// composed of the error's kind, part and detail.
std::string openErrorText(const std::string& path, const Error& error) {
  switch (error.kind) {
    case ErrorKind::CannotRead:
      if (error.systemError == EISDIR) return "cannot open " + path + ": it is a directory";
      return "cannot open " + path + ": " + error.detail;
    case ErrorKind::NotRadiometric: return path + " is not a radiometric image file: " + error.detail;
    case ErrorKind::Damaged: return path + " is damaged (" + filePartName(error.part) + "): " + error.detail;
    default: return path + ": " + error.message;
  }
}

}  // namespace irtemp::common
