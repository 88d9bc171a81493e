/*
 * Turns a LibraryError that leaves a bound function into a Python exception. registerErrors
 * creates the FormatError class and then installs a translator; the translator rethrows the C++
 * exception, and raise picks the Python class by the error's kind. The raise functions set
 * Python's error indicator and return instead of throwing, and they need the interpreter lock.
 * g_formatError has to be filled before the first translation, which the order of steps in
 * registerErrors ensures.
 */
#include "errors.h"

#include <cstring>

#include "arrays.h"

namespace irtemp_python {

namespace {

// The class object of irtemp.FormatError, made once when the module is
// imported and kept for the life of the interpreter.
PyObject* g_formatError = nullptr;

const char* const FORMAT_ERROR_DOC =
    "The file is not a radiometric image file, or its measurement data are damaged.\n"
    "\n"
    "A ValueError. The message is the path and the library's line, which names what is wrong\n"
    "(\"damaged trailer: ...\", \"not a radiometric image file: a JPEG picture without measurement\n"
    "data\"). Attributes:\n"
    "  path    the file's path as given (str), or None for irtemp.from_bytes\n"
    "  kind    the library's name of the kind: \"not radiometric\" or \"damaged\"\n"
    "  part    for a damaged file the library's name of the part that is damaged (\"trailer\",\n"
    "          \"header\", \"block directory\", ...); otherwise None\n"
    "  detail  what is wrong, without path, kind or part\n";

void raiseFormatError(const LibraryError& e) {
  // The same object serves the message and the path attribute, so both show the path alike;
  // without a path the attribute is None and the message is the library's alone.
  py::object path = e.hasPath() ? shownPath(e.path()) : py::none();
  std::string message = e.error().message;
  if (e.hasPath()) message = py::str(path).cast<std::string>() + ": " + message;
  // The instance is built by hand because the attributes must be on it before it is raised.
  // Borrowing adds a reference that the temporary gives back, so the global's own stays.
  py::object error = py::reinterpret_borrow<py::object>(g_formatError)(message);
  error.attr("path") = path;
  error.attr("kind") = irtemp::errorKindName(e.error().kind);
  const char* part = irtemp::filePartName(e.error().part);
  // An empty part name stands for no part and becomes None.
  error.attr("part") = part[0] != '\0' ? py::object(py::str(part)) : py::object(py::none());
  error.attr("detail") = e.error().detail;
  PyErr_SetObject(g_formatError, error.ptr());
}

void raiseOsError(const LibraryError& e) {
  const int code = e.error().systemError;
  // Without an errno there is no subclass to choose and no system text, so the library's message
  // stands alone.
  if (code == 0) {
    PyErr_SetString(PyExc_OSError, e.error().message.c_str());
    return;
  }
  // OSError(errno, text, filename) makes the subclass that errno names.
  py::object error = e.hasPath() ? py::reinterpret_borrow<py::object>(PyExc_OSError)(code, std::strerror(code),
                                                                                      shownPath(e.path()))
                                 : py::reinterpret_borrow<py::object>(PyExc_OSError)(code, std::strerror(code));
  // Raised under the type of the instance: for ENOENT the call above returned a FileNotFoundError,
  // not a plain OSError.
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
}

void raise(const LibraryError& e) {
  switch (e.error().kind) {
    case irtemp::ErrorKind::CannotRead:
    case irtemp::ErrorKind::CannotWrite: raiseOsError(e); return;
    case irtemp::ErrorKind::NotRadiometric:
    case irtemp::ErrorKind::Damaged: raiseFormatError(e); return;
    case irtemp::ErrorKind::None:
    case irtemp::ErrorKind::InvalidArgument:
    case irtemp::ErrorKind::ParameterRefused:
    case irtemp::ErrorKind::NotStorable: break;
  }
  // Reached by the kinds that break out of the switch, and by a value that it does not list.
  PyErr_SetString(PyExc_ValueError, e.error().message.c_str());
}

}  // namespace

void registerErrors(py::module_& m) {
  g_formatError = PyErr_NewExceptionWithDoc("irtemp.FormatError", FORMAT_ERROR_DOC, PyExc_ValueError, nullptr);
  if (g_formatError == nullptr) throw py::error_already_set();
  // add_object takes a reference of its own, so g_formatError stays valid even if the module's
  // attribute is deleted.
  m.add_object("FormatError", py::handle(g_formatError));
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      // Exceptions of other types escape from here, and pybind11 hands them to its other
      // translators.
      if (p) std::rethrow_exception(p);
    } catch (const LibraryError& e) {
      try {
        raise(e);
      } catch (py::error_already_set& nested) {
        // Building the exception runs Python code that can fail itself (decoding the path, setting
        // an attribute); that failure is then what the caller sees.
        nested.restore();
      }
    }
  });
}

}  // namespace irtemp_python
