#include "common/open_error.h"

#include <cerrno>
#include <cstring>

namespace irtemp::common {

namespace {

// The library's message without a prefix that the tool's own line already
// says.
std::string without(const std::string& prefix, const std::string& message) {
  return message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size()) : message;
}

}  // namespace

// The one line for a failed open or read of path (without "irtemp: ").
std::string openErrorText(const std::string& path, const Error& error) {
  switch (error.kind) {
    case ErrorKind::CannotRead:
      if (error.systemError == EISDIR) return "cannot open " + path + ": it is a directory";
      if (error.systemError != 0) return "cannot open " + path + ": " + std::strerror(error.systemError);
      return "cannot open " + path + ": " + without("cannot read " + path + ": ", error.message);
    case ErrorKind::NotRadiometric:
      return path + " is not a radiometric image file: " + without("not a radiometric image file: ", error.message);
    case ErrorKind::Damaged:
      return path + " is damaged (" + filePartName(error.part) + "): " +
             without("damaged: ", without("damaged " + std::string(filePartName(error.part)) + ": ", error.message));
    default:
      return path + ": " + error.message;
  }
}

}  // namespace irtemp::common
