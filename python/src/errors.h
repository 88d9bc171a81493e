// How the library's errors and the module's own refusals reach Python.
//
// The exceptions here carry no Python object, so they may be thrown where
// the module has released the interpreter lock; each becomes a Python
// exception when it reaches the interpreter (registerErrors).
#ifndef IRTEMP_PYTHON_ERRORS_H
#define IRTEMP_PYTHON_ERRORS_H

#include <pybind11/pybind11.h>

#include <exception>
#include <string>
#include <utility>

#include <irtemp/error.hpp>

namespace irtemp_python {

namespace py = pybind11;

// An Error of the C++ API, with the path it concerns when there is one (as
// the bytes of os.fsencode). Raised as:
//   CannotRead, CannotWrite with errno   OSError(errno, strerror, path): the
//                                        subclass that errno names
//                                        (FileNotFoundError, PermissionError,
//                                        IsADirectoryError, ...)
//   CannotRead, CannotWrite without      OSError(message)
//   NotRadiometric, Damaged              irtemp.FormatError("path: message")
//   everything else                      ValueError(message)
class LibraryError : public std::exception {
 public:
  explicit LibraryError(irtemp::Error error, std::string path = std::string(), bool hasPath = false)
      : m_error(std::move(error)), m_path(std::move(path)), m_hasPath(hasPath) {}

  const char* what() const noexcept override { return m_error.message.c_str(); }
  const irtemp::Error& error() const { return m_error; }
  const std::string& path() const { return m_path; }
  bool hasPath() const { return m_hasPath; }

 private:
  irtemp::Error m_error;
  std::string m_path;
  bool m_hasPath;
};

// Registers irtemp.FormatError in m and the translation of LibraryError.
void registerErrors(py::module_& m);

}  // namespace irtemp_python

#endif  // IRTEMP_PYTHON_ERRORS_H
