// Arguments from Python: single numbers, arrays of AD values and
// temperatures, byte buffers, paths and rectangles. An argument of a type
// that does not fit raises TypeError, one whose value does not fit
// ValueError; an array is converted only where no value can change, never
// reinterpreted.
//
// Where a single number is expected, bool (and numpy.bool_) is refused,
// whether a real or a whole number is asked for: True is a flag, not a
// measurement, and taking it for 1 would hide an argument given in the wrong
// place. Arrays of bool are refused the same way.
#ifndef IRTEMP_PYTHON_ARRAYS_H
#define IRTEMP_PYTHON_ARRAYS_H

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <irtemp/measurement.hpp>

namespace irtemp_python {

namespace py = pybind11;

using AdArray = py::array_t<uint16_t, py::array::c_style>;
using FloatArray = py::array_t<float, py::array::c_style>;

// numpy.asarray and operator.index, looked up once.
const py::object& numpyAsarray();
const py::object& operatorIndex();

// The name of the type of o ("float", "NoneType").
std::string typeName(py::handle o);
// The name of an array's dtype ("float64", "<U1").
std::string dtypeName(const py::array& a);

// The messages of the argument refusals below: demand is what the TypeError
// asks for ("low must be a number"); it adds ", not <type name>".

// A real number: an int, a float, a numpy number, anything with __float__ or
// __index__; not bool. As a double (an int beyond the doubles raises
// OverflowError).
double realArgument(py::handle value, const std::string& demand);

// A real number for a float of the library, rounded once to the nearest
// float (toFloat); name names it: "<name> must be a number".
float floatArgument(py::handle value, const std::string& name);

// A whole number: an int, a numpy integer, anything with __index__; not
// bool. As a Python int, of any size.
py::int_ wholeArgument(py::handle value, const std::string& demand);

// The whole number when it lies from low to high; nothing otherwise.
std::optional<long long> wholeInRange(const py::int_& value, long long low, long long high);

// The whole number, or the nearer of low and high when it lies outside them.
long long nearestInRange(const py::int_& value, long long low, long long high);

// The whole number in decimal ("1180591620717411303424").
std::string wholeText(const py::int_& value);

// text with the first passed in it replaced by given: a refusal of the
// library for the number it was passed in place of one beyond its range
// (nearestInRange), in words that name the number as given.
std::string asGiven(std::string text, const std::string& passed, const std::string& given);

// values as an array (numpy.asarray); text (str, bytes) is refused with
// TypeError, as numpy would make a text array of it.
py::array asArray(py::handle values, const std::string& demand);

// Whole numbers from low to high as an array of dtype target, C order,
// native byte order: any integer array (or list, or scalar) whose values all
// lie in the range. Bool, float, complex, object and text arrays are
// refused with TypeError, values outside the range with ValueError; what
// names the argument in the messages.
py::array wholeNumberArray(py::handle values, const char* what, long long low, long long high,
                           const py::dtype& target);

// AD values: wholeNumberArray from 0 to 65535 as uint16.
AdArray adArray(py::handle values, const char* what);

// Temperatures as float32: any float or integer array, each value rounded
// once to the nearest float (beyond the float range to an infinity).
FloatArray temperatureArray(py::handle values, const char* what);

// The double rounded to the nearest float; beyond the largest float, the
// infinity of its sign.
float toFloat(double value);

// The shape of an array, and as Python writes it: "(120, 160)", "(5,)".
std::vector<py::ssize_t> shapeOf(const py::array& a);
std::string shapeText(const py::array& a);

// The bytes of a bytes-like object (bytes, bytearray, memoryview, a uint8
// array), read where they lie when they lie in one piece (a strided view is
// copied once); TypeError for anything else (text, arrays of wider items).
// The object stays exported (a bytearray cannot be resized) while the view
// lives; make and drop it with the interpreter lock held.
class ByteView {
 public:
  ByteView(py::handle data, const char* what);
  ~ByteView();
  ByteView(const ByteView&) = delete;
  ByteView& operator=(const ByteView&) = delete;

  const uint8_t* data() const { return m_data; }
  size_t size() const { return m_size; }

 private:
  Py_buffer m_buffer{};
  bool m_exported = false;
  std::string m_copy;  // the bytes of a view that is not in one piece
  const uint8_t* m_data = nullptr;
  size_t m_size = 0;
};

// The bytes of a bytes-like object (ByteView) as a byte vector.
std::vector<uint8_t> byteVector(py::handle data, const char* what);

// A path (str, bytes or os.PathLike) as the bytes that os.fsencode gives;
// ValueError for one with a null byte, which no file can be named by.
std::string fsPath(py::handle path);

// Such bytes as os.fsdecode shows them (str).
py::object shownPath(const std::string& raw);

// A sequence of four whole numbers (x, y, width, height), width and height
// at least 1, lying inside the frame (FRAME_WIDTH x FRAME_HEIGHT).
irtemp::RectRegion rectArgument(py::handle rect);

// A result array of the shape of like (a 0-d array gives a numpy scalar).
py::object shapedLike(py::array result, const py::array& like);

}  // namespace irtemp_python

#endif  // IRTEMP_PYTHON_ARRAYS_H
