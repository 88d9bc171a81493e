#include "irtemp_cli/input.h"

#include <cerrno>
#include <cstring>

#include "irtemp_cli/command_line.h"

namespace irtemp::cli {

namespace {

// The library's message without a prefix that the tool's own line already
// says.
std::string without(const std::string& prefix, const std::string& message) {
  return message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size()) : message;
}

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

}  // namespace

RadiometricFile openRadiometricFile(const std::string& path, const TraceSink& trace) {
  Result<RadiometricFile> file = RadiometricFile::open(path, trace);
  if (!file) failFile(openErrorText(path, file.error()));
  return std::move(file).value();
}

std::vector<uint8_t> readInputFile(const std::string& path) {
  Result<std::vector<uint8_t>> bytes = readWholeFile(path);
  if (!bytes) failFile(openErrorText(path, bytes.error()));
  return std::move(bytes).value();
}

}  // namespace irtemp::cli
