/*
 * Checks and converts what Python callers pass in, and shapes results for the way back. A single
 * number meets a type check first, then a range test or a clamp; an array goes through asArray,
 * then a check of its dtype's kind, then a range check or a rounding. A refusal leaves as a
 * pybind11 exception before the caller has started any work on the file. The functions that touch
 * Python objects need the interpreter lock held, and modules are looked up through function-local
 * statics filled at the first call.
 */
#include "arrays.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace irtemp_python {

namespace {

// The Python objects below are looked up once and never released: the module
// lives as long as the interpreter.

const py::object& numpyBool() {
  // The object is made with new so that no destructor runs at process exit, when the interpreter
  // may already be gone and dropping a reference would touch its freed state.
  static const py::object& t = *new py::object(py::module_::import("numpy").attr("bool_"));
  return t;
}

// Both tests are needed: numpy.bool_ does not derive from Python's bool.
bool isBool(py::handle value) { return PyBool_Check(value.ptr()) || py::isinstance(value, numpyBool()); }

bool sameDtype(const py::array& a, const py::dtype& d) {
  // numpy's equivalence, not identity: two integer types of the same size and sign count as the
  // same, while a uint16 of foreign byte order does not and so takes the converting path in the
  // callers.
  return py::detail::npy_api::get().PyArray_EquivTypes_(a.dtype().ptr(), d.ptr());
}

}  // namespace

const py::object& numpyAsarray() {
  static const py::object& f = *new py::object(py::module_::import("numpy").attr("asarray"));
  return f;
}

const py::object& operatorIndex() {
  static const py::object& f = *new py::object(py::module_::import("operator").attr("index"));
  return f;
}

std::string typeName(py::handle o) { return py::str(py::type::handle_of(o).attr("__name__")).cast<std::string>(); }

std::string dtypeName(const py::array& a) { return py::str(a.dtype()).cast<std::string>(); }

double realArgument(py::handle value, const std::string& demand) {
  // What PyFloat_AsDouble converts: a type with __float__ or __index__.
  const PyNumberMethods* number = Py_TYPE(value.ptr())->tp_as_number;
  // bool derives from int and would pass the slot test, so it is asked about first. Text has
  // neither slot and is refused here, with the caller's wording instead of Python's.
  if (isBool(value) || number == nullptr || (number->nb_float == nullptr && number->nb_index == nullptr)) {
    throw py::type_error(demand + ", not " + typeName(value));
  }
  const double d = PyFloat_AsDouble(value.ptr());
  // -1.0 is both a valid number and the error mark of PyFloat_AsDouble; the error indicator tells
  // the two apart.
  if (d == -1.0 && PyErr_Occurred()) throw py::error_already_set();
  return d;
}

float floatArgument(py::handle value, const std::string& name) {
  return toFloat(realArgument(value, name + " must be a number"));
}

py::int_ wholeArgument(py::handle value, const std::string& demand) {
  if (!isBool(value)) {
    try {
      return py::int_(operatorIndex()(value));
    } catch (py::error_already_set& e) {
      // A TypeError means that the value has no whole number to give (1.5, None) and is replaced
      // by the message below. Anything else was raised by the object's own __index__ and goes on
      // unchanged.
      if (!e.matches(PyExc_TypeError)) throw;
    }
  }
  throw py::type_error(demand + ", not " + typeName(value));
}

std::optional<long long> wholeInRange(const py::int_& value, long long low, long long high) {
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  // overflow has to be tested as well as the range: for 2**70 the call returns -1, which a range
  // from -10 to 10 would accept.
  if (overflow != 0 || v < low || v > high) return std::nullopt;
  return v;
}

long long nearestInRange(const py::int_& value, long long low, long long high) {
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  // overflow carries the sign of the value, so 2**70 gives high and -2**70 gives low. Needs low <=
  // high, as std::clamp does.
  if (overflow != 0) return overflow > 0 ? high : low;
  return std::clamp(v, low, high);
}

std::string wholeText(const py::int_& value) { return py::str(py::handle(value)).cast<std::string>(); }

std::string asGiven(std::string text, const std::string& passed, const std::string& given) {
  // The first match alone is replaced; a text that does not contain passed comes back as it was.
  const size_t at = text.find(passed);
  if (at != std::string::npos) text.replace(at, passed.size(), given);
  return text;
}

py::array asArray(py::handle values, const std::string& demand) {
  if (py::isinstance<py::str>(values) || py::isinstance<py::bytes>(values)) {
    throw py::type_error(demand + ", not " + typeName(values));
  }
  // An existing array is taken without a copy, whatever its dtype, strides or subclass; the
  // callers see to those.
  if (py::isinstance<py::array>(values)) return py::reinterpret_borrow<py::array>(values);
  return numpyAsarray()(values);
}

float toFloat(double value) {
  // Half an ulp above the largest float: from here on the nearest float is
  // an infinity.
  const double overflow = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
  // The limit itself is a tie that rounds to the infinity, hence >=. Casting a double far beyond
  // the floats is undefined in C++, so such values never reach the cast; NaN fails the comparison
  // and is cast to a NaN.
  if (std::fabs(value) >= overflow) return std::copysign(std::numeric_limits<float>::infinity(), value);
  return static_cast<float>(value);
}

py::array wholeNumberArray(py::handle values, const char* what, long long low, long long high,
                           const py::dtype& target) {
  py::array a = asArray(values, std::string(what) + " must be numbers or an array of numbers");
  const char kind = a.dtype().kind();
  // Bool arrays have the kind 'b' and stop here. So do Python ints too large for numpy's integer
  // types, which arrive as an object array.
  if (kind != 'u' && kind != 'i') {
    throw py::type_error(std::string(what) + " must be whole numbers (an integer array), not an array of " +
                         dtypeName(a));
  }
  // Returned without looking at the values, so low and high must cover the whole range of target,
  // as adArray's 0 to 65535 does for uint16. The strides stay as given too; adArray gets C order
  // from ensure.
  if (sameDtype(a, target)) return a;
  // numpy's min and max raise for an empty array, which has nothing to check. The comparisons run
  // on Python objects, so a uint64 beyond the long longs needs no narrowing first.
  if (a.size() > 0) {
    const py::object smallest = a.attr("min")();
    const py::object largest = a.attr("max")();
    const bool below = smallest < py::int_(low);
    if (below || largest > py::int_(high)) {
      // The smallest value is named when both ends lie outside: [-1, 70000] is refused for -1.
      throw py::value_error(std::string(what) + " must lie from " + std::to_string(low) + " to " +
                            std::to_string(high) + ", and " + py::str(below ? smallest : largest).cast<std::string>() +
                            " does not");
    }
  }
  // Cannot wrap a value, since all of them were just found to lie from low to high.
  return a.attr("astype")(target);
}

AdArray adArray(py::handle values, const char* what) {
  const py::array a = wholeNumberArray(values, what, 0, 65535, py::dtype::of<uint16_t>());
  return AdArray::ensure(a);
}

FloatArray temperatureArray(py::handle values, const char* what) {
  py::array a = asArray(values, std::string(what) + " must be numbers or an array of numbers");
  const char kind = a.dtype().kind();
  if (kind != 'f' && kind != 'u' && kind != 'i') {
    throw py::type_error(std::string(what) + " must be real numbers (a float or integer array), not an array of " +
                         dtypeName(a));
  }
  // float32 input keeps its bits; at most its layout changes.
  if (sameDtype(a, py::dtype::of<float>())) return FloatArray::ensure(a);
  // Every integer and float dtype widens to double without a change, but
  // for integers beyond 2**53 and long doubles, which no temperature is.
  const auto wide = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(a);
  if (!wide) throw py::error_already_set();
  FloatArray out(shapeOf(wide));
  const double* in = wide.data();
  float* o = out.mutable_data();
  // Both arrays are in C order and of one shape, so a flat index names the same element in each.
  // Going through toFloat settles values such as 1e39, which becomes an infinity.
  for (py::ssize_t i = 0; i < wide.size(); ++i) o[i] = toFloat(in[i]);
  return out;
}

std::vector<py::ssize_t> shapeOf(const py::array& a) {
  return std::vector<py::ssize_t>(a.shape(), a.shape() + a.ndim());
}

std::string shapeText(const py::array& a) {
  std::string shape = "(";
  for (py::ssize_t i = 0; i < a.ndim(); ++i) shape += (i > 0 ? ", " : "") + std::to_string(a.shape(i));
  // One dimension needs Python's trailing comma, "(5,)"; a 0-d array gives "()".
  return shape + (a.ndim() == 1 ? ",)" : ")");
}

ByteView::ByteView(py::handle data, const char* what) {
  if (py::isinstance<py::str>(data) || !PyObject_CheckBuffer(data.ptr())) {
    throw py::type_error(std::string(what) + " must be bytes-like (bytes, bytearray, memoryview), not " +
                         typeName(data));
  }
  if (PyObject_GetBuffer(data.ptr(), &m_buffer, PyBUF_ANY_CONTIGUOUS | PyBUF_FORMAT) == 0) {
    m_exported = true;
  } else {
    // A strided view: its items copied into one piece.
    PyErr_Clear();
    // The buffer taken from this memoryview keeps its own reference to it, so the local handle may
    // go out of scope while m_buffer is in use.
    const py::memoryview view = py::reinterpret_steal<py::memoryview>(PyMemoryView_FromObject(data.ptr()));
    if (!view) throw py::error_already_set();
    if (PyObject_GetBuffer(view.ptr(), &m_buffer, PyBUF_STRIDES | PyBUF_FORMAT) != 0) throw py::error_already_set();
    m_exported = true;
  }
  if (m_buffer.itemsize != 1) {
    throw py::type_error(std::string(what) + " must hold bytes, not items of " + std::to_string(m_buffer.itemsize) +
                         " bytes (format " + std::string(m_buffer.format ? m_buffer.format : "B") + ")");
  }
  if (PyBuffer_IsContiguous(&m_buffer, 'A')) {
    m_data = static_cast<const uint8_t*>(m_buffer.buf);
    m_size = static_cast<size_t>(m_buffer.len);
    return;
  }
  m_copy.resize(static_cast<size_t>(m_buffer.len));
  // Writes the items in logical order, closing the gaps: data[::2] of six bytes becomes three
  // bytes in a row.
  if (PyBuffer_ToContiguous(&m_copy[0], &m_buffer, m_buffer.len, 'C') != 0) throw py::error_already_set();
  m_data = reinterpret_cast<const uint8_t*>(m_copy.data());
  m_size = m_copy.size();
}

ByteView::~ByteView() {
  if (m_exported) PyBuffer_Release(&m_buffer);
}

std::vector<uint8_t> byteVector(py::handle data, const char* what) {
  // The view ends with this call, so the object is free to change again and the vector can be used
  // without the interpreter lock.
  const ByteView view(data, what);
  return std::vector<uint8_t>(view.data(), view.data() + view.size());
}

std::string fsPath(py::handle path) {
  static const py::object& fsencode = *new py::object(py::module_::import("os").attr("fsencode"));
  std::string raw = py::bytes(fsencode(path));
  // C file functions stop at the first null byte, so "a\0b" would name the file "a".
  if (raw.find('\0') != std::string::npos) throw py::value_error("embedded null byte in the path");
  return raw;
}

py::object shownPath(const std::string& raw) {
  static const py::object& fsdecode = *new py::object(py::module_::import("os").attr("fsdecode"));
  return fsdecode(py::bytes(raw));
}

irtemp::RectRegion rectArgument(py::handle rect) {
  if (py::isinstance<py::str>(rect) || py::isinstance<py::bytes>(rect) || !PySequence_Check(rect.ptr())) {
    throw py::type_error("rect must be a sequence (x, y, width, height) of whole numbers, not " + typeName(rect));
  }
  const py::sequence s = py::reinterpret_borrow<py::sequence>(rect);
  if (s.size() != 4) {
    throw py::value_error("rect must hold four numbers (x, y, width, height), not " + std::to_string(s.size()));
  }
  // Beyond the long longs a value lies outside the frame as surely as the
  // nearest long long does.
  long long v[4];
  std::string given = "rect (";
  for (size_t i = 0; i < 4; ++i) {
    const py::int_ value = wholeArgument(s[i], "rect must hold whole numbers (x, y, width, height)");
    v[i] = nearestInRange(value, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
    given += (i > 0 ? ", " : "") + wholeText(value);
  }
  given += ")";
  constexpr int width = irtemp::FRAME_WIDTH;
  constexpr int height = irtemp::FRAME_HEIGHT;
  // Checked before the position, because the test below relies on a width and height of at least
  // 1: width - v[2] then cannot overflow, which v[0] + v[2] could. With a frame 160 wide, x = 140
  // and width 20 pass, and x = 141 is refused.
  if (v[2] < 1 || v[3] < 1) throw py::value_error(given + ": width and height must be at least 1");
  if (v[0] < 0 || v[1] < 0 || v[0] > width - v[2] || v[1] > height - v[3]) {
    throw py::value_error(given + " does not lie inside the " + std::to_string(width) + " x " +
                          std::to_string(height) + " frame");
  }
  // The casts lose nothing: all four values now lie between 0 and the frame's size.
  return irtemp::RectRegion{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                            static_cast<int>(v[3])};
}

py::object shapedLike(py::array result, const py::array& like) {
  // Indexing with an empty tuple takes the single element out as a numpy scalar, so a scalar
  // argument gets a scalar back.
  if (like.ndim() == 0) return result[py::tuple()];
  return std::move(result);
}

}  // namespace irtemp_python
