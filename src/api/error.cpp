/*
 * Builds the Error values of the library and the text they carry. The message is derived from
 * kind, part, path and detail by composeErrorMessage, and both makeError and within compose it
 * anew, so it stays in step with the fields they set.
 */
#include <irtemp/error.hpp>

namespace irtemp {

// The switch has no default, so a compiler can warn when a new part lacks a name; the return after
// it serves values outside the enumeration.
const char* filePartName(FilePart part) {
  switch (part) {
    case FilePart::None: return "";
    case FilePart::Trailer: return "trailer";
    case FilePart::Header: return "header";
    case FilePart::Directory: return "block directory";
    case FilePart::RadiometricBlock: return "radiometric block";
    case FilePart::UserData: return "user data";
    case FilePart::ExtraBlock: return "extra block";
  }
  return "";
}

const char* errorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::None: return "none";
    case ErrorKind::CannotRead: return "cannot read";
    case ErrorKind::NotRadiometric: return "not radiometric";
    case ErrorKind::Damaged: return "damaged";
    case ErrorKind::InvalidArgument: return "invalid argument";
    case ErrorKind::ParameterRefused: return "parameter refused";
    case ErrorKind::NotStorable: return "not storable";
    case ErrorKind::CannotWrite: return "cannot write";
  }
  return "";
}

std::string composeErrorMessage(ErrorKind kind, FilePart part, const std::string& path, const std::string& detail) {
  const auto withPath = [&](const char* lead) {
    // With a path this gives "cannot read a.jpg: detail", without one "cannot read: detail".
    return std::string(lead) + (path.empty() ? "" : " " + path) + ": " + detail;
  };
  switch (kind) {
    case ErrorKind::CannotRead: return withPath("cannot read");
    case ErrorKind::CannotWrite: return withPath("cannot write");
    case ErrorKind::NotRadiometric: return "not a radiometric image file: " + detail;
    case ErrorKind::Damaged:
      return part == FilePart::None ? "damaged: " + detail : "damaged " + std::string(filePartName(part)) + ": " + detail;
    // For these kinds the detail stands alone as the message; path and part do not appear in it.
    case ErrorKind::None:
    case ErrorKind::InvalidArgument:
    case ErrorKind::ParameterRefused:
    case ErrorKind::NotStorable: break;
  }
  return detail;
}

Error makeError(ErrorKind kind, std::string detail, FilePart part, std::string path, int systemError) {
  Error e;
  e.kind = kind;
  e.part = part;
  e.systemError = systemError;
  e.path = std::move(path);
  e.detail = std::move(detail);
  // Composed last and from the members, because the parameters path and detail have been moved
  // from.
  e.message = composeErrorMessage(e.kind, e.part, e.path, e.detail);
  return e;
}

// Puts the lead before the detail, not before the whole message: lead "x: " turns "damaged header:
// too short" into "damaged header: x: too short". Kind, part, path and system error are kept, and
// the original is unchanged.
Error Error::within(const std::string& lead) const {
  Error e = *this;
  e.detail = lead + detail;
  e.message = composeErrorMessage(e.kind, e.part, e.path, e.detail);
  return e;
}

}  // namespace irtemp
