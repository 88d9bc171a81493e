#include "arrays.h"

#include <cmath>
#include <limits>

namespace irtemp_python {

namespace {

// numpy.asarray and operator.index, looked up once. Never released: the
// module lives as long as the interpreter.
const py::object& numpyAsarray() {
  static const py::object* f = new py::object(py::module_::import("numpy").attr("asarray"));
  return *f;
}

const py::object& operatorIndex() {
  static const py::object* f = new py::object(py::module_::import("operator").attr("index"));
  return *f;
}

std::string typeName(py::handle o) { return py::str(py::type::handle_of(o).attr("__name__")).cast<std::string>(); }

std::string dtypeName(const py::array& a) { return py::str(a.dtype()).cast<std::string>(); }

// values as an array. Text is refused here: numpy would make a text array
// of it, whose message would only confuse.
py::array asArray(py::handle values, const char* what) {
  if (py::isinstance<py::str>(values) || py::isinstance<py::bytes>(values)) {
    throw py::type_error(std::string(what) + " must be numbers or an array of numbers, not " + typeName(values));
  }
  if (py::isinstance<py::array>(values)) return py::reinterpret_borrow<py::array>(values);
  return numpyAsarray()(values);
}

bool sameDtype(const py::array& a, const py::dtype& d) {
  return py::detail::npy_api::get().PyArray_EquivTypes_(a.dtype().ptr(), d.ptr());
}

}  // namespace

float toFloat(double value) {
  // Half an ulp above the largest float: from here on the nearest float is
  // an infinity.
  const double overflow = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
  if (std::fabs(value) >= overflow) return std::copysign(std::numeric_limits<float>::infinity(), value);
  return static_cast<float>(value);
}

py::array wholeNumberArray(py::handle values, const char* what, long long low, long long high, const py::dtype& target) {
  py::array a = asArray(values, what);
  const char kind = a.dtype().kind();
  if (kind != 'u' && kind != 'i') {
    throw py::type_error(std::string(what) + " must be whole numbers (an integer array), not an array of " +
                         dtypeName(a));
  }
  if (sameDtype(a, target)) return a;
  if (a.size() > 0) {
    const py::object smallest = a.attr("min")();
    const py::object largest = a.attr("max")();
    const bool below = smallest < py::int_(low);
    if (below || largest > py::int_(high)) {
      throw py::value_error(std::string(what) + " must lie from " + std::to_string(low) + " to " +
                            std::to_string(high) + ", and " + py::str(below ? smallest : largest).cast<std::string>() +
                            " does not");
    }
  }
  return a.attr("astype")(target);
}

AdArray adArray(py::handle values, const char* what) {
  const py::array a = wholeNumberArray(values, what, 0, 65535, py::dtype::of<uint16_t>());
  return AdArray::ensure(a);
}

FloatArray temperatureArray(py::handle values, const char* what) {
  py::array a = asArray(values, what);
  const char kind = a.dtype().kind();
  if (kind != 'f' && kind != 'u' && kind != 'i') {
    throw py::type_error(std::string(what) + " must be real numbers (a float or integer array), not an array of " +
                         dtypeName(a));
  }
  if (sameDtype(a, py::dtype::of<float>())) return FloatArray::ensure(a);
  // Every integer and float dtype widens to double without a change, but
  // for integers beyond 2**53 and long doubles, which no temperature is.
  const auto wide = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(a);
  if (!wide) throw py::error_already_set();
  std::vector<py::ssize_t> shape(wide.shape(), wide.shape() + wide.ndim());
  FloatArray out(shape);
  const double* in = wide.data();
  float* o = out.mutable_data();
  for (py::ssize_t i = 0; i < wide.size(); ++i) o[i] = toFloat(in[i]);
  return out;
}

std::vector<uint8_t> byteVector(py::handle data, const char* what) {
  if (py::isinstance<py::str>(data) || !PyObject_CheckBuffer(data.ptr())) {
    throw py::type_error(std::string(what) + " must be bytes-like (bytes, bytearray, memoryview), not " +
                         typeName(data));
  }
  const py::memoryview view = py::reinterpret_steal<py::memoryview>(PyMemoryView_FromObject(data.ptr()));
  if (!view) throw py::error_already_set();
  const py::ssize_t itemSize = view.attr("itemsize").cast<py::ssize_t>();
  if (itemSize != 1) {
    throw py::type_error(std::string(what) + " must hold bytes, not items of " + std::to_string(itemSize) +
                         " bytes (format " + py::str(view.attr("format")).cast<std::string>() + ")");
  }
  const std::string raw = py::bytes(view.attr("tobytes")());
  return std::vector<uint8_t>(raw.begin(), raw.end());
}

std::string fsPath(py::handle path) {
  return py::bytes(py::module_::import("os").attr("fsencode")(path));
}

irtemp::RectRegion rectArgument(py::handle rect, int frameWidth, int frameHeight) {
  if (rect.is_none()) return irtemp::RectRegion{0, 0, frameWidth, frameHeight};
  if (py::isinstance<py::str>(rect) || py::isinstance<py::bytes>(rect) || !PySequence_Check(rect.ptr())) {
    throw py::type_error("rect must be a sequence (x, y, width, height) of whole numbers, not " + typeName(rect));
  }
  const py::sequence s = py::reinterpret_borrow<py::sequence>(rect);
  if (s.size() != 4) {
    throw py::value_error("rect must hold four numbers (x, y, width, height), not " + std::to_string(s.size()));
  }
  long long v[4];
  for (size_t i = 0; i < 4; ++i) {
    const py::object item = s[i];
    py::object index;
    try {
      index = operatorIndex()(item);
    } catch (py::error_already_set&) {
      throw py::type_error("rect must hold whole numbers (x, y, width, height), not " + typeName(item));
    }
    int overflow = 0;
    v[i] = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow != 0) v[i] = overflow > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
  }
  const std::string given = "rect (" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " +
                            std::to_string(v[2]) + ", " + std::to_string(v[3]) + ")";
  if (v[2] < 1 || v[3] < 1) throw py::value_error(given + ": width and height must be at least 1");
  if (v[0] < 0 || v[1] < 0 || v[0] > frameWidth - v[2] || v[1] > frameHeight - v[3]) {
    throw py::value_error(given + " does not lie inside the " + std::to_string(frameWidth) + " x " +
                          std::to_string(frameHeight) + " frame");
  }
  return irtemp::RectRegion{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
}

py::object shapedLike(py::array result, const py::array& like) {
  if (like.ndim() == 0) return result[py::tuple()];
  return std::move(result);
}

}  // namespace irtemp_python
