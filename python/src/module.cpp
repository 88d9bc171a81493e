// irtemp._irtemp: the compiled part of the Python package irtemp, over the
// public C++ API. The package's __init__.py re-exports everything.

#include <pybind11/numpy.h>
#include <pybind11/operators.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <irtemp/irtemp.hpp>
#include <irtemp/numbers.hpp>
#include <irtemp_version.h>

#include "arrays.h"
#include "bindings.h"
#include "errors.h"
#include "measurement.h"
#include "picture_info.h"
#include "regions.h"

namespace irtemp_python {

namespace {

using irtemp::CalibrationCurve;
using irtemp::Parameters;
using irtemp::Pixel;

// irtemp.Outcome, made once at import; never released (the module lives as
// long as the interpreter).
py::object* g_outcome = nullptr;

// A float, like conversion.temp, so both branches of the choice in Spot.temperature have one type
// before it widens to double.
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

// ---- results -------------------------------------------------------------

const char* const CURVE_DOC = R"doc(A detector's calibration curve: up to 60 points that relate AD values to
point temperatures (whole degrees C).

    irtemp.Curve(ad, temperature, *, reserved_b=0)

ad and temperature are sequences of the same length (at most 60) of whole
numbers: AD values from 0 to 65535 and temperatures from -32768 to 32767.
A curve whose AD values or temperatures descend, or that has no points,
converts nothing (every value lies below or above it).

RadiometricFile.curve gives the curve as the library installed it, with
the temperatures that the calculator keeps beside it; a new Curve has
them 0. Only ad, temperature and reserved_b are written by irtemp.encode.
)doc";

// pointCount is a plain 16-bit field that can say more than pointAD has room for, so the count is
// capped first: a count of 70 gives 60 values. Made without a base object, the array is a copy, so
// writing to it in Python leaves the curve as it was.
py::array_t<uint16_t> curveAd(const CalibrationCurve& c) {
  const size_t n = std::min<size_t>(c.pointCount, irtemp::CURVE_MAX_POINTS);
  return py::array_t<uint16_t>(static_cast<py::ssize_t>(n), c.pointAD);
}

// Capped and copied like curveAd, so the two arrays have the same length for any one curve.
py::array_t<int16_t> curveTemperature(const CalibrationCurve& c) {
  const size_t n = std::min<size_t>(c.pointCount, irtemp::CURVE_MAX_POINTS);
  return py::array_t<int16_t>(static_cast<py::ssize_t>(n), c.pointTemp);
}

// Compares the plain fields first and the points only when these agree. The floats are compared by
// bits and not with ==, so a curve holding NaN still equals itself, while 0.0 and -0.0 count as
// different.
bool sameCurve(const CalibrationCurve& a, const CalibrationCurve& b) {
  if (!irtemp::sameBits(a.temp0, b.temp0) || !irtemp::sameBits(a.temp1, b.temp1) ||
      !irtemp::sameBits(a.temp2, b.temp2) ||
      a.maxAD != b.maxAD || a.minAD != b.minAD || a.reservedA != b.reservedA || a.pointCount != b.pointCount ||
      a.reservedB != b.reservedB) {
    return false;
  }
  // Both point counts are known to be equal here, so one capped length serves both curves. Slots
  // behind the last point are not compared, as they hold no part of the curve.
  const size_t n = std::min<size_t>(a.pointCount, irtemp::CURVE_MAX_POINTS);
  return std::equal(a.pointAD, a.pointAD + n, b.pointAD) && std::equal(a.pointTemp, a.pointTemp + n, b.pointTemp);
}

// Builds a curve from Python arguments, for the constructor and for unpickling alike. Everything
// is checked before the first write into c, so a refused argument raises and no half-filled curve
// gets out. An empty pair of sequences is accepted and gives a curve without points.
CalibrationCurve newCurve(py::handle ad, py::handle temperature, py::handle reservedBArg) {
  const py::array a = wholeNumberArray(ad, "curve AD values", 0, 65535, py::dtype::of<uint16_t>());
  const py::array t = wholeNumberArray(temperature, "curve temperatures", -32768, 32767, py::dtype::of<int16_t>());
  // The dimensions are checked before the sizes, since size() counts all elements: arrays of shape
  // (2, 3) and (3, 2) both have size 6 and would pass as matching points.
  if (a.ndim() != 1 || t.ndim() != 1) throw py::value_error("a curve's AD values and temperatures are sequences");
  if (a.size() != t.size()) {
    throw py::value_error("a curve needs as many temperatures as AD values (" + std::to_string(a.size()) + " and " +
                          std::to_string(t.size()) + ")");
  }
  // The bound that keeps the copies below inside the fixed pointAD and pointTemp arrays; it also
  // makes the later cast of the size to uint16_t lossless.
  if (a.size() > irtemp::CURVE_MAX_POINTS) {
    throw py::value_error("a curve holds at most " + std::to_string(irtemp::CURVE_MAX_POINTS) + " points, not " +
                          std::to_string(a.size()));
  }
  // wholeArgument deals with the type and wholeInRange with the value: an empty optional means
  // that the number lies outside 0 to 65535, which is then reported as a ValueError.
  const std::optional<long long> reservedB =
      wholeInRange(wholeArgument(reservedBArg, "reserved_b must be a whole number"), 0, 65535);
  if (!reservedB) throw py::value_error("reserved_b must lie from 0 to 65535");
  // The c_style flag asks for contiguous elements of exactly this type. The copies below walk a
  // bare pointer from data() and would read the wrong elements from an array with gaps, such as a
  // slice with a step.
  const auto ads = py::array_t<uint16_t, py::array::c_style>::ensure(a);
  const auto temps = py::array_t<int16_t, py::array::c_style>::ensure(t);
  // Starts from a zeroed curve, so temp0, temp1, temp2, reservedA and the unused point slots are 0
  // and not leftover memory.
  CalibrationCurve c{};
  c.pointCount = static_cast<uint16_t>(a.size());
  c.reservedB = static_cast<uint16_t>(*reservedB);
  std::copy(ads.data(), ads.data() + ads.size(), c.pointAD);
  std::copy(temps.data(), temps.data() + temps.size(), c.pointTemp);
  // These are the first and last AD values, not the smallest and largest: the points 500, 300 give
  // minAD 500 and maxAD 300. Without points both stay 0, and there is no element to read.
  if (c.pointCount > 0) {
    c.minAD = c.pointAD[0];
    c.maxAD = c.pointAD[c.pointCount - 1];
  }
  return c;
}

// Two points (100, 20) and (200, 35) give "<irtemp.Curve of 2 points: AD 100 ... 200, 20 ... 35
// C>"; an empty curve gives "<irtemp.Curve of 0 points>".
std::string curveRepr(const CalibrationCurve& c) {
  const size_t n = std::min<size_t>(c.pointCount, irtemp::CURVE_MAX_POINTS);
  std::string s = "<irtemp.Curve of " + std::to_string(n) + (n == 1 ? " point" : " points");
  // n is unsigned, so n - 1 for an empty curve would wrap to a huge index; the ranges are written
  // only when there is a point.
  if (n > 0) {
    s += ": AD " + std::to_string(c.pointAD[0]) + " ... " + std::to_string(c.pointAD[n - 1]) + ", " +
         std::to_string(c.pointTemp[0]) + " ... " + std::to_string(c.pointTemp[n - 1]) + " C";
  }
  return s + ">";
}

// Gives CalibrationCurve its Python class. All properties are read-only, so a curve can't change
// once Python holds it; another curve has to be built through newCurve.
void bindCurve(py::module_& m) {
  py::class_<CalibrationCurve> c(m, "Curve", CURVE_DOC);
  c.def(py::init(&newCurve), py::arg("ad"), py::arg("temperature"), py::kw_only(), py::arg("reserved_b") = 0,
        "Curve(ad, temperature, *, reserved_b=0)\n\nA curve of these points.");
  c.def_property_readonly("ad", &curveAd, "The points' AD values (uint16 array, one per point).");
  c.def_property_readonly("temperature", &curveTemperature,
                          "The points' temperatures in whole degrees C (int16 array, one per point).");
  // Capped as in curveAd, so point_count equals the length of the ad and temperature arrays even
  // when the stored count is larger.
  c.def_property_readonly(
      "point_count", [](const CalibrationCurve& v) { return std::min<int>(v.pointCount, irtemp::CURVE_MAX_POINTS); },
      "The number of points.");
  c.def_property_readonly(
      "min_ad", [](const CalibrationCurve& v) { return v.minAD; }, "The first point's AD value.");
  c.def_property_readonly(
      "max_ad", [](const CalibrationCurve& v) { return v.maxAD; }, "The last point's AD value.");
  c.def_property_readonly(
      "temp0", [](const CalibrationCurve& v) { return static_cast<double>(v.temp0); },
      "A temperature the calculator carries with the curve (reported only).");
  c.def_property_readonly(
      "temp1", [](const CalibrationCurve& v) { return static_cast<double>(v.temp1); },
      "The shutter temperature the calculator keeps with the curve, degrees C.");
  c.def_property_readonly(
      "temp2", [](const CalibrationCurve& v) { return static_cast<double>(v.temp2); },
      "The temperature of the calculator's reference difference, degrees C.");
  c.def_property_readonly(
      "reserved_a", [](const CalibrationCurve& v) { return v.reservedA; }, "Reserved; not interpreted.");
  c.def_property_readonly(
      "reserved_b", [](const CalibrationCurve& v) { return v.reservedB; },
      "The word stored behind the point count; not interpreted.");
  // With is_operator, comparing with an object of another type returns NotImplemented and not a
  // TypeError, so curve == 5 is simply False. Defining __eq__ without __hash__ also makes curves
  // unhashable: they can't be dictionary keys or set members.
  c.def("__eq__", &sameCurve, py::is_operator(), "Every field equal, the floats bit for bit.");
  c.def(
      "__ne__", [](const CalibrationCurve& a, const CalibrationCurve& b) { return !sameCurve(a, b); },
      py::is_operator(), "Not equal.");
  c.def("__repr__", &curveRepr, "A short description: points, AD and temperature ranges.");
  // The state is a tuple read back by position, so the order here and the indexes in the second
  // function must change together, along with the expected length of 9. The floats travel as
  // doubles, which hold every float value exactly.
  c.def(py::pickle(
      [](const CalibrationCurve& v) {
        return py::make_tuple(curveAd(v), curveTemperature(v), static_cast<double>(v.temp0),
                              static_cast<double>(v.temp1), static_cast<double>(v.temp2), v.minAD, v.maxAD,
                              v.reservedA, v.reservedB);
      },
      [](const py::tuple& t) {
        if (t.size() != 9) throw py::value_error("a pickled Curve holds 9 values");
        // The points and reserved_b pass the same checks as constructor arguments. newCurve also
        // derives minAD and maxAD from the points, so the stored fields have to be assigned after
        // it; a curve that did not come from the constructor may hold other values there.
        CalibrationCurve v = newCurve(t[0], t[1], t[8]);
        v.temp0 = toFloat(t[2].cast<double>());
        v.temp1 = toFloat(t[3].cast<double>());
        v.temp2 = toFloat(t[4].cast<double>());
        // The cast refuses a number that does not fit uint16_t instead of cutting it down, so a
        // damaged state raises here.
        v.minAD = t[5].cast<uint16_t>();
        v.maxAD = t[6].cast<uint16_t>();
        v.reservedA = t[7].cast<uint16_t>();
        return v;
      }));
}

const char* const SPOT_DOC = R"doc(One pixel measured (RadiometricFile.spot).

temperature is the object temperature in degrees C when outcome is
irtemp.MEASURED, else NaN; value is exactly what the C export getSpotTemp
returns for the pixel's AD value: the temperature, or the placeholder of
the outcome (-4001 below the curve, 4001 above it, the curve temperature
where there is no object temperature).
)doc";

// Gives Pixel its Python class. There is no constructor for Python: a Spot comes from a
// measurement or from a pickle, which is why the range checks stand in the unpickling function.
void bindSpot(py::module_& m) {
  py::class_<Pixel> c(m, "Spot", SPOT_DOC);
  c.def_property_readonly(
      "x", [](const Pixel& s) { return s.x; }, "The pixel's column, 0 at the left.");
  c.def_property_readonly(
      "y", [](const Pixel& s) { return s.y; }, "The pixel's row, 0 at the top.");
  c.def_property_readonly(
      "ad", [](const Pixel& s) { return s.ad; }, "The pixel's AD value.");
  c.def_property_readonly(
      "temperature",
      [](const Pixel& s) {
        // conversion.temp is filled for every outcome, with a placeholder such as -4001 when there
        // is no temperature. Only a measured pixel may show it here; otherwise a placeholder could
        // slip into a calculation as if it were degrees, where NaN makes itself felt.
        return static_cast<double>(s.conversion.measured() ? s.conversion.temp : NOT_A_NUMBER);
      },
      "The object temperature in degrees C, or NaN without one.");
  c.def_property_readonly(
      "value", [](const Pixel& s) { return static_cast<double>(s.conversion.temp); },
      "What getSpotTemp returns: the temperature or the outcome's placeholder.");
  c.def_property_readonly(
      "outcome", [](const Pixel& s) { return outcomeObject(s.conversion.outcome); },
      "How the conversion ended (irtemp.Outcome).");
  c.def(
      "__repr__",
      [](const Pixel& s) {
        return "<irtemp.Spot (" + std::to_string(s.x) + ", " + std::to_string(s.y) + ") AD " + std::to_string(s.ad) +
               ": " + irtemp::shortestText(s.conversion.temp) + " " + irtemp::outcomeText(s.conversion.outcome) + ">";
      },
      "A one-line summary.");
  // The outcome is stored as its bare number, so the state holds plain Python numbers and does not
  // need the Outcome class to be read; outcomeFromState turns the number back.
  c.def(py::pickle(
      [](const Pixel& s) {
        return py::make_tuple(s.x, s.y, s.ad, static_cast<double>(s.conversion.temp),
                              static_cast<int>(s.conversion.outcome));
      },
      [](const py::tuple& t) {
        if (t.size() != 5) throw py::value_error("a pickled Spot holds 5 values");
        Pixel s;
        s.x = t[0].cast<int>();
        s.y = t[1].cast<int>();
        s.ad = t[2].cast<uint16_t>();
        s.conversion.temp = toFloat(t[3].cast<double>());
        s.conversion.outcome = outcomeFromState(t[4]);
        // Both ends are checked because the coordinates are signed: with a width of 160, x = 159
        // is the last one accepted, and -1 and 160 are refused.
        if (s.x < 0 || s.x >= irtemp::FRAME_WIDTH || s.y < 0 || s.y >= irtemp::FRAME_HEIGHT) {
          throw py::value_error("a pickled Spot holds the pixel (" + std::to_string(s.x) + ", " + std::to_string(s.y) +
                                "), outside the frame");
        }
        return s;
      }));
}

// ---- writer --------------------------------------------------------------

// The value of each of count frames: a list, a tuple or an array of one
// dimension gives one value per frame, anything else the value of every
// frame.
std::vector<py::object> perFrame(py::handle value, size_t count, const char* name) {
  // An array without dimensions, such as numpy.array(25.0), counts as one value. Other iterables,
  // such as a generator, are not unpacked either: they are passed on whole, and the check of the
  // argument itself decides about them.
  const bool sequence = py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value) ||
                        (py::isinstance<py::array>(value) && py::reinterpret_borrow<py::array>(value).ndim() > 0);
  // Every entry refers to the same Python object; only the reference is repeated.
  if (!sequence) return std::vector<py::object>(count, py::reinterpret_borrow<py::object>(value));
  const py::sequence values = py::reinterpret_borrow<py::sequence>(value);
  // The length must match exactly, with no repeating or cutting. A list of one value is therefore
  // fine for a single frame, but not as the value of three frames, for which the bare value has to
  // be given.
  if (values.size() != count) {
    throw py::value_error(std::string(name) + " gives " + std::to_string(values.size()) +
                          (values.size() == 1 ? " value for " : " values for ") + std::to_string(count) +
                          (count == 1 ? " frame" : " frames") + "; give one value, or one per frame");
  }
  std::vector<py::object> out;
  for (size_t i = 0; i < count; ++i) out.push_back(values[i]);
  return out;
}

// The name of an argument of encode for frame i of count: "shutter_shift",
// "shutter_shift of frame 2".
std::string frameArgument(const char* name, size_t frame, size_t count) {
  return count > 1 ? std::string(name) + " of frame " + std::to_string(frame) : std::string(name);
}

// Copies a Python object into a T and turns pybind11's cast_error, which would reach Python as a
// RuntimeError, into a TypeError that names the argument and the frame. None is refused too, as it
// can't become a T by value; callers that allow None test for it first.
template <typename T>
T castFrameValue(const py::object& value, const char* name, size_t frame, size_t count, const char* expected) {
  try {
    return value.cast<T>();
  } catch (py::cast_error&) {
    throw py::type_error(frameArgument(name, frame, count) + " must be " + expected + ", not " + typeName(value));
  }
}

// What encode and write make, from their arguments. A shutter shift beyond
// the int32 of NewFrame is passed as the nearest int32, which the library
// refuses as it would the shift (a block holds -9999 ... 55535); refusal()
// gives the library's refusal in words that name the shift as given.
struct NewFile {
  irtemp::NewRadiometricFile file;
  std::vector<std::pair<std::string, std::string>> shifts;  // (as passed, as given)

  // shifts has an entry only for a shift that had to be brought into range, so without one the
  // error comes back unchanged. The error is taken by value, and the caller's own copy keeps its
  // message.
  irtemp::Error refusal(irtemp::Error e) const {
    for (const auto& shift : shifts) e.message = asGiven(e.message, shift.first, shift.second);
    return e;
  }
};

// Turns the Python arguments of encode and write into data that the library can use without
// Python. It reads Python objects throughout and so needs the interpreter lock; its result holds
// copies of the pixels and no Python references, which lets the callers release the lock
// afterwards.
NewFile newFile(py::handle ad, py::handle curve, py::handle parameters, py::handle shutterTemperature,
                py::handle shutterShift, py::handle jpeg, py::handle userData, py::handle fileTypeArg) {
  const AdArray frames = adArray(ad, "ad");
  const bool one = frames.ndim() == 2;
  // The number of dimensions is tested first, so that shape() is not asked for an axis that a
  // one-dimensional array lacks. The last two axes are then checked the same way for one frame and
  // for a sequence; a transposed frame of shape (160, 120) is refused.
  if ((!one && frames.ndim() != 3) || frames.shape(frames.ndim() - 2) != irtemp::FRAME_HEIGHT ||
      frames.shape(frames.ndim() - 1) != irtemp::FRAME_WIDTH) {
    throw py::value_error("ad must have the frame's shape (" + std::to_string(irtemp::FRAME_HEIGHT) + ", " +
                          std::to_string(irtemp::FRAME_WIDTH) + "), or (frames, " +
                          std::to_string(irtemp::FRAME_HEIGHT) + ", " + std::to_string(irtemp::FRAME_WIDTH) +
                          ") for a sequence, not " + shapeText(frames));
  }
  const std::optional<long long> fileType =
      wholeInRange(wholeArgument(fileTypeArg, "file_type must be a whole number"), 0, 65535);
  if (!fileType) throw py::value_error("file_type must lie from 0 to 65535");
  const size_t count = one ? 1 : static_cast<size_t>(frames.shape(0));
  // Each list now has exactly count entries, so the loop below can index all four with i. With
  // count 0 the lists are empty, the loop does nothing and file.frames stays empty.
  const std::vector<py::object> curves = perFrame(curve, count, "curve");
  const std::vector<py::object> params = perFrame(parameters, count, "parameters");
  const std::vector<py::object> shutters = perFrame(shutterTemperature, count, "shutter_temperature");
  const std::vector<py::object> shifts = perFrame(shutterShift, count, "shutter_shift");
  NewFile made;
  irtemp::NewRadiometricFile& file = made.file;
  file.fileType = static_cast<uint16_t>(*fileType);
  file.jpeg = byteVector(jpeg, "jpeg");
  // None and empty bytes differ: None leaves userData unset, so that no block is asked for, while
  // b"" sets it to an empty vector.
  if (!userData.is_none()) file.userData = byteVector(userData, "user_data");
  // Points into the memory of frames, which lives to the end of this function. The offsets in the
  // loop need the frames to lie one behind the other without gaps, row by row.
  const uint16_t* values = frames.data();
  for (size_t i = 0; i < count; ++i) {
    irtemp::NewFrame f;
    // None keeps the parameters that a new NewFrame starts with.
    if (!params[i].is_none()) {
      f.parameters = castFrameValue<Parameters>(params[i], "parameters", i, count, "irtemp.Parameters or None");
    }
    f.shutterTemperature = floatArgument(shutters[i], frameArgument("shutter_temperature", i, count));
    if (!shifts[i].is_none()) {
      const py::int_ shift =
          wholeArgument(shifts[i], frameArgument("shutter_shift", i, count) + " must be a whole number or None");
      // A Python int has no upper limit, so it is brought to the nearest int32 before the cast:
      // 3000000000 becomes 2147483647.
      f.shutterShift = static_cast<int32_t>(nearestInRange(shift, INT32_MIN, INT32_MAX));
      // Only a shift that was changed is noted. For frame 0 and 3000000000 the pair is "frame 0:
      // shutter shift 2147483647 " and "frame 0: shutter shift 3000000000 "; the frame number ties
      // it to one frame's message, and the closing space marks the end of the number.
      if (!wholeInRange(shift, INT32_MIN, INT32_MAX)) {
        const std::string frame = "frame " + std::to_string(i) + ": shutter shift ";
        made.shifts.emplace_back(frame + std::to_string(*f.shutterShift) + " ",
                                 frame + wholeText(shift) + " ");
      }
    }
    f.curve = castFrameValue<CalibrationCurve>(curves[i], "curve", i, count, "an irtemp.Curve");
    // Copies this frame's share of the pixels: with 120 x 160 = 19200 pixels, frame 1 takes the
    // values from index 19200 up to, but not including, 38400.
    f.ad.assign(values + i * irtemp::FRAME_PIXELS, values + (i + 1) * irtemp::FRAME_PIXELS);
    file.frames.push_back(std::move(f));
  }
  return made;
}

const char* const ENCODE_DOC = R"doc(encode(ad, curve, *, parameters=None, shutter_temperature=25.0,
       shutter_shift=None, jpeg=b"", user_data=None, file_type=1) -> bytes

The bytes of a new radiometric image file: the picture, then the file
header, the block directory, the radiometric block (a parameter block and
an AD frame for each frame) and, when given, a user-data block.

  ad                   the AD frame: whole numbers from 0 to 65535 in the
                       frame's shape (height, width) = (120, 160); or the
                       frames of a sequence, shape (frames, 120, 160)
  curve                the calibration curve (irtemp.Curve)
  parameters           the measurement parameters the file records
                       (irtemp.Parameters; None: the defaults). The block
                       stores emissivity and humidity in whole hundredths,
                       the distance in whole metres, and ambient, reflected
                       temperature and offset in tenths of a degree from
                       -100 to 6453.5; another value raises ValueError.
                       reserved1 and reserved2 are not stored.
  shutter_temperature  degrees C, stored in tenths like the ambient one
  shutter_shift        an AD shift that replaces the one computed from the
                       shutter temperature (-9999 ... 55535), or None
  jpeg                 the picture in front (any bytes; a JPEG for viewers)
  user_data            the user-data block (bytes), or None for none
  file_type            the file header's type field

Each frame has a parameter block of its own: curve, parameters,
shutter_temperature and shutter_shift may each be given once for every
frame, or as a list (tuple, array) of one value per frame. A file of two
or more frames is a sequence (RadiometricFile.frame_count); ValueError
for no frame at all. Opening the bytes (irtemp.from_bytes) gives back
exactly these values.
)doc";

}  // namespace

// ---- shared ----------------------------------------------------------------

py::object outcomeObject(irtemp::Outcome outcome) { return (*g_outcome)(static_cast<int>(outcome)); }

// Looks the number up among the known outcomes instead of casting it straight to the enum, so an
// unknown number in a pickle raises ValueError and can't become an Outcome without a name.
irtemp::Outcome outcomeFromState(py::handle value) {
  const int outcome = value.cast<int>();
  for (irtemp::Outcome o : irtemp::ALL_OUTCOMES) {
    if (outcome == static_cast<int>(o)) return o;
  }
  throw py::value_error("not an outcome: " + std::to_string(outcome));
}

// "BELOW_CURVE": the name of an outcome in Python, from its key.
std::string outcomeName(irtemp::Outcome outcome) {
  std::string name = irtemp::outcomeKey(outcome);
  // toupper is undefined for negative values other than EOF, and char may be signed, hence the
  // step through unsigned char.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string outcomeDoc() {
  std::string doc = "How the conversion of an AD value ended; the values of RadiometricFile.outcomes().\n\n";
  for (irtemp::Outcome o : irtemp::ALL_OUTCOMES) {
    const std::string name = outcomeName(o);
    // Pads the names to a column of 23 characters: BELOW_CURVE has 11 and gets 12 spaces. The
    // subtraction is unsigned, so an outcome name must not be longer than 23 characters.
    doc += "  " + name + std::string(23 - name.size(), ' ') + std::to_string(static_cast<int>(o)) + "  " +
           irtemp::outcomeText(o) + "\n";
  }
  return doc + "\nAn object temperature lies from " + irtemp::shortestText(irtemp::LOWEST_OBJECT_TEMPERATURE) +
         " to " + irtemp::shortestText(irtemp::HIGHEST_OBJECT_TEMPERATURE) + " C.\n";
}

// Has to run before anything calls outcomeObject, which dereferences g_outcome without a test.
void bindConstants(py::module_& m) {
  py::list members;
  for (irtemp::Outcome o : irtemp::ALL_OUTCOMES) members.append(py::make_tuple(outcomeName(o), static_cast<int>(o)));
  py::object intEnum = py::module_::import("enum").attr("IntEnum");
  // The class is made through enum's functional form from (name, number) pairs. Naming the module
  // irtemp lets pickle find the class, and with it the members, as irtemp.Outcome.
  g_outcome = new py::object(intEnum("Outcome", members, py::arg("module") = "irtemp"));
  g_outcome->attr("__doc__") = outcomeDoc();
  m.attr("Outcome") = *g_outcome;
  // Each member is also put on the module itself. It is the same object as in the enum, so
  // irtemp.MEASURED is irtemp.Outcome.MEASURED holds.
  for (irtemp::Outcome o : irtemp::ALL_OUTCOMES) {
    const std::string name = outcomeName(o);
    m.attr(name.c_str()) = g_outcome->attr(name.c_str());
  }
  m.attr("FRAME_WIDTH") = irtemp::FRAME_WIDTH;
  m.attr("FRAME_HEIGHT") = irtemp::FRAME_HEIGHT;
  m.attr("__version__") = IRTEMP_VERSION_STRING;
}

void bindResults(py::module_& m) {
  bindCurve(m);
  bindSpot(m);
  bindRegions(m);
  bindMeasurement(m);
  bindPictureInfo(m);
}

// Binds encode and write, which both prepare their data with newFile and differ in where the bytes
// go. Their keyword arguments and defaults are listed twice and have to stay alike, since write
// promises the file that encode makes.
void bindWriter(py::module_& m) {
  m.def(
      "encode",
      [](py::handle ad, py::handle curve, py::handle parameters, py::handle shutterTemperature,
         py::handle shutterShift, py::handle jpeg, py::handle userData, py::handle fileType) {
        const NewFile made = newFile(ad, curve, parameters, shutterTemperature, shutterShift, jpeg, userData, fileType);
        // Declared outside the inner block because the result is needed after it; the optional
        // leaves it empty until the library has produced one.
        std::optional<irtemp::Result<std::vector<uint8_t>>> bytes;
        {
          // Other Python threads may run while the library works, so nothing in this block may
          // touch a Python object. The closing brace takes the lock again, which must happen
          // before the error is thrown or the bytes object is made.
          py::gil_scoped_release release;
          bytes.emplace(irtemp::encodeRadiometricFile(made.file));
        }
        // The star matters: it tests the library's result, whereas bytes alone would only say that
        // the optional is filled, which it is by now.
        if (!*bytes) throw LibraryError(made.refusal(bytes->error()));
        return py::bytes(reinterpret_cast<const char*>((*bytes)->data()), (*bytes)->size());
      },
      py::arg("ad"), py::arg("curve"), py::kw_only(), py::arg("parameters") = py::none(),
      py::arg("shutter_temperature") = 25.0, py::arg("shutter_shift") = py::none(), py::arg("jpeg") = py::bytes(),
      py::arg("user_data") = py::none(), py::arg("file_type") = 1, ENCODE_DOC);
  m.def(
      "write",
      [](py::handle path, py::handle ad, py::handle curve, py::handle parameters, py::handle shutterTemperature,
         py::handle shutterShift, py::handle jpeg, py::handle userData, py::handle fileType) {
        // The path is converted before the other arguments are examined, so a wrong path is
        // reported first, and the library call below needs no Python object for it.
        const std::string target = fsPath(path);
        const NewFile made = newFile(ad, curve, parameters, shutterTemperature, shutterShift, jpeg, userData, fileType);
        irtemp::Error e;
        {
          // The lock is released as in encode, here for the writing to disk as well; target and
          // made are C++ data.
          py::gil_scoped_release release;
          e = irtemp::writeRadiometricFile(target, made.file);
        }
        if (e) throw LibraryError(made.refusal(std::move(e)), target, true);
      },
      py::arg("path"), py::arg("ad"), py::arg("curve"), py::kw_only(), py::arg("parameters") = py::none(),
      py::arg("shutter_temperature") = 25.0, py::arg("shutter_shift") = py::none(), py::arg("jpeg") = py::bytes(),
      py::arg("user_data") = py::none(), py::arg("file_type") = 1,
      "write(path, ad, curve, *, parameters=None, shutter_temperature=25.0, shutter_shift=None,\n"
      "      jpeg=b\"\", user_data=None, file_type=1) -> None\n\n"
      "Writes the file that irtemp.encode makes with these arguments to path. The file at path is\n"
      "replaced whole or left as it was; OSError (FileNotFoundError, PermissionError, ...) when it\n"
      "cannot be written.");
}

void presentAsPackage(py::module_& m) {
  const py::object type = py::module_::import("builtins").attr("type");
  for (const py::handle name : m.attr("__dir__")()) {
    const std::string n = py::str(name).cast<std::string>();
    if (n.empty() || n[0] == '_') continue;
    py::object value = m.attr(name);
    // Constants are passed over: FRAME_WIDTH is an int and MEASURED an enum member, neither a
    // class nor a built-in function, and they have no __module__ of their own to set.
    if (!py::isinstance(value, type) && !PyCFunction_Check(value.ptr())) continue;
    // A value that refuses the attribute keeps its old name. The Python error must be cleared all
    // the same, or it would stay pending and surface in a later, unrelated call or fail the
    // import.
    if (PyObject_SetAttrString(value.ptr(), "__module__", py::str("irtemp").ptr()) != 0) PyErr_Clear();
  }
}

}  // namespace irtemp_python

// The order counts: bindConstants creates the Outcome class that the result classes hand out, and
// presentAsPackage comes last because it relabels what the calls before it have added.
PYBIND11_MODULE(_irtemp, m) {
  // Every docstring begins with its own signature line.
  pybind11::options options;
  // The setting lasts as long as the options object lives, so the object must be made before the
  // first binding and stay in this scope until the last.
  options.disable_function_signatures();
  m.doc() = "The compiled part of irtemp; import irtemp instead.";
  irtemp_python::registerErrors(m);
  irtemp_python::bindConstants(m);
  irtemp_python::bindParameters(m);
  irtemp_python::bindResults(m);
  irtemp_python::bindFile(m);
  irtemp_python::bindWriter(m);
  irtemp_python::presentAsPackage(m);
}
