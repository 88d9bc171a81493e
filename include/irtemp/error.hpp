// irtemp/error.hpp: how the C++ API reports what went wrong.
//
// No call of the C++ API throws (except std::bad_alloc where the standard
// library itself throws it, when memory runs out). A call that can fail
// returns an Error, or a Result<T> that holds either its value or an Error.
#ifndef IRTEMP_ERROR_HPP
#define IRTEMP_ERROR_HPP

#include <cstdlib>
#include <string>
#include <utility>
#include <variant>

namespace irtemp {

enum class ErrorKind {
  None = 0,
  CannotRead,        // the file cannot be opened or read; systemError holds errno
  NotRadiometric,    // a readable file without measurement data (a plain JPEG, say)
  Damaged,           // measurement data that contradict themselves; part says where
  InvalidArgument,   // a call's argument is outside what it accepts (a pixel outside the frame, a wrong size)
  ParameterRefused,  // a measurement parameter outside its accepted range
  NotStorable,       // a parameter that a file's parameter block cannot hold exactly
  CannotWrite,       // an output that cannot be created, written or put in place; systemError holds errno
};

// The part of a radiometric file that a Damaged error names.
enum class FilePart {
  None = 0,
  Trailer,           // the last four bytes point outside the file
  Header,            // the file header does not fit in front of the trailer
  Directory,         // the block directory does not fit, or an entry is impossible
  RadiometricBlock,  // the parameter block and AD frame do not lie between directory and trailer
  UserData,          // the user-data entry points outside the file
  ExtraBlock,        // the extra-block entry points outside the file
};

// "trailer", "header", "block directory", "radiometric block", "user data",
// "extra block", or "" for FilePart::None.
const char* filePartName(FilePart part);

// The name of each kind, for programs and logs: "none", "cannot read",
// "not radiometric", "damaged", "invalid argument", "parameter refused",
// "not storable", "cannot write".
const char* errorKindName(ErrorKind kind);

// Every kind but None, in the order of the enumeration.
constexpr ErrorKind ALL_ERROR_KINDS[] = {ErrorKind::CannotRead,       ErrorKind::NotRadiometric,
                                         ErrorKind::Damaged,          ErrorKind::InvalidArgument,
                                         ErrorKind::ParameterRefused, ErrorKind::NotStorable,
                                         ErrorKind::CannotWrite};

// What went wrong. Make one with makeError (or the helpers below it), so that
// message is composed of the kind, the part, the path and the detail in one
// way for every error:
//   CannotRead      "cannot read PATH: DETAIL"   (no path: "cannot read: DETAIL")
//   CannotWrite     "cannot write PATH: DETAIL"
//   NotRadiometric  "not a radiometric image file: DETAIL"
//   Damaged         "damaged PART: DETAIL"       ("damaged trailer: ...")
//   the others      "DETAIL"                     (it names the value refused)
// A face that puts the path or the kind in words of its own ("x.jpg is
// damaged (trailer): ...") takes kind, part, path and detail; one that
// shows the library's line takes message. Neither strips words.
struct Error {
  ErrorKind kind = ErrorKind::None;
  FilePart part = FilePart::None;  // for ErrorKind::Damaged
  int systemError = 0;             // errno for CannotRead and CannotWrite, else 0
  std::string message;             // the whole line (above), without a line end, for people
  std::string path;                // the file read or written, for CannotRead and CannotWrite; else ""
  std::string detail;              // what is wrong, without kind, part or path

  // True when this is an error (kind is not None).
  explicit operator bool() const { return kind != ErrorKind::None; }

  // The same error with lead in front of its detail ("frame 3: "), the
  // message composed again.
  Error within(const std::string& lead) const;
};

// The message of an error of this kind, part, path and detail (above).
std::string composeErrorMessage(ErrorKind kind, FilePart part, const std::string& path, const std::string& detail);

// An error with its message composed.
Error makeError(ErrorKind kind, std::string detail, FilePart part = FilePart::None, std::string path = std::string(),
                int systemError = 0);
inline Error damagedError(FilePart part, std::string detail) {
  return makeError(ErrorKind::Damaged, std::move(detail), part);
}
inline Error invalidArgumentError(std::string detail) {
  return makeError(ErrorKind::InvalidArgument, std::move(detail));
}

// Either a value or an Error. Reading the value of a Result that holds an
// error (or the error of one that holds a value) ends the program.
template <typename T>
class Result {
 public:
  Result(T value) : m_content(std::move(value)) {}          // NOLINT: implicit by design
  Result(Error error) : m_content(std::move(error)) {}      // NOLINT: implicit by design

  bool ok() const { return m_content.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(checked(true)); }
  const T& value() const& { return std::get<0>(checked(true)); }
  T&& value() && { return std::get<0>(std::move(checked(true))); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const { return std::get<1>(checked(false)); }

 private:
  std::variant<T, Error>& checked(bool wantValue) {
    if (ok() != wantValue) std::abort();
    return m_content;
  }
  const std::variant<T, Error>& checked(bool wantValue) const {
    if (ok() != wantValue) std::abort();
    return m_content;
  }

  std::variant<T, Error> m_content;
};

}  // namespace irtemp

#endif  // IRTEMP_ERROR_HPP
