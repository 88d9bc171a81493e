// Arguments from Python: arrays of AD values and temperatures, byte
// buffers, paths, numbers and rectangles. An argument of a type that does
// not fit raises TypeError, one whose value does not fit ValueError; an
// array is converted only where no value can change, never reinterpreted.
#ifndef IRTEMP_PYTHON_ARRAYS_H
#define IRTEMP_PYTHON_ARRAYS_H

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <vector>

#include <irtemp/measurement.hpp>

namespace irtemp_python {

namespace py = pybind11;

using AdArray = py::array_t<uint16_t, py::array::c_style>;
using FloatArray = py::array_t<float, py::array::c_style>;

// Whole numbers from low to high as an array of dtype target, C order,
// native byte order: any integer array (or list, or scalar) whose values all
// lie in the range. Bool, float, complex, object and text arrays are
// refused with TypeError, values outside the range with ValueError; what
// names the argument in the messages.
py::array wholeNumberArray(py::handle values, const char* what, long long low, long long high, const py::dtype& target);

// AD values: wholeNumberArray from 0 to 65535 as uint16.
AdArray adArray(py::handle values, const char* what);

// Temperatures as float32: any float or integer array, each value rounded
// once to the nearest float (beyond the float range to an infinity).
FloatArray temperatureArray(py::handle values, const char* what);

// The double rounded to the nearest float; beyond the largest float, the
// infinity of its sign.
float toFloat(double value);

// A bytes-like object (bytes, bytearray, memoryview, a uint8 array) as a
// byte vector; TypeError for anything else (text, arrays of wider items).
std::vector<uint8_t> byteVector(py::handle data, const char* what);

// A path (str, bytes or os.PathLike) as the bytes that os.fsencode gives.
std::string fsPath(py::handle path);

// None: the whole frame; otherwise a sequence of four whole numbers
// (x, y, width, height), width and height at least 1, lying inside the
// frame.
irtemp::RectRegion rectArgument(py::handle rect, int frameWidth, int frameHeight);

// A result array of the shape of like (a 0-d array gives a numpy scalar).
py::object shapedLike(py::array result, const py::array& like);

}  // namespace irtemp_python

#endif  // IRTEMP_PYTHON_ARRAYS_H
