/*
 * Hands the EXIF fields and the width and height of a picture, given as bytes, to Python. exifOf
 * wraps what the library reads in an irtemp.Exif, whose read-only properties turn empty texts and
 * absent values into None. Capture time, camera and position are worked out from the stored fields
 * at each access, and the repr uses the same helpers. Equality and pickling work on the stored
 * values instead, and unpickling checks rationals and coordinate references again. bindPictureInfo
 * has to run first: it registers the class and creates the named tuple that gps() calls.
 */
#include "picture_info.h"

#include <pybind11/operators.h>

#include <limits>
#include <optional>
#include <string>

#include <irtemp/picture_info.hpp>

#include "errors.h"

namespace irtemp_python {

namespace {

using irtemp::Exif;
using irtemp::ExifRational;
using irtemp::GpsCoordinate;

// irtemp.GpsPosition, made once at import (the module lives as long as the
// interpreter).
py::object* g_gpsPosition = nullptr;

// The explicit py::object gives both branches of the conditional a common type.
py::object textOrNone(const std::string& text) { return text.empty() ? py::none() : py::object(py::str(text)); }

py::object captureTime(const Exif& x) {
  const std::string text = x.captureTime();
  if (text.empty()) return py::none();
  const py::object datetime = py::module_::import("datetime").attr("datetime");
  try {
    // The format has hyphens where the stored fields have colons, so it fits the text from
    // captureTime() and not dateTimeOriginal or dateTime directly.
    return datetime.attr("strptime")(text, "%Y-%m-%d %H:%M:%S");
  } catch (py::error_already_set& e) {
    // Cameras without a clock write "0000:00:00 00:00:00" and the like.
    if (!e.matches(PyExc_ValueError)) throw;
    // Only a text strptime refuses, such as one with month 00, counts as no time; other Python
    // errors go on to the caller.
    return py::none();
  }
}

py::object camera(const Exif& x) {
  // The space is added only when both parts exist, so a lone make or model has no stray blank, and
  // two empty texts give None.
  return textOrNone(x.make + (x.make.empty() || x.model.empty() ? "" : " ") + x.model);
}

py::object gps(const Exif& x) {
  // One coordinate alone is no position. A missing altitude, by contrast, only makes the third
  // value None.
  if (!x.latitude || !x.longitude) return py::none();
  const py::object altitude = x.altitude ? py::object(py::float_(x.altitudeMetres())) : py::none();
  return (*g_gpsPosition)(x.latitude->degrees(), x.longitude->degrees(), altitude);
}

bool sameRational(const ExifRational& a, const ExifRational& b) {
  // Compares the stored pair, not the quotient: 1/2 and 2/4 are different here.
  return a.numerator == b.numerator && a.denominator == b.denominator;
}

bool sameCoordinate(const std::optional<GpsCoordinate>& a, const std::optional<GpsCoordinate>& b) {
  // With at least one side absent, the two are equal only if both are; past this line both can be
  // dereferenced.
  if (!a || !b) return !a && !b;
  return a->ref == b->ref && sameRational(a->dms[0], b->dms[0]) && sameRational(a->dms[1], b->dms[1]) &&
         sameRational(a->dms[2], b->dms[2]);
}

bool sameExif(const Exif& a, const Exif& b) {
  // True when both altitudes are present with the same stored rational, or both are absent.
  const bool sameAltitude = a.altitude ? (b.altitude && sameRational(*a.altitude, *b.altitude)) : !b.altitude;
  return a.dateTimeOriginal == b.dateTimeOriginal && a.dateTime == b.dateTime && a.make == b.make &&
         a.model == b.model && sameCoordinate(a.latitude, b.latitude) && sameCoordinate(a.longitude, b.longitude) &&
         sameAltitude && a.belowSeaLevel == b.belowSeaLevel;
}

std::string exifRepr(const Exif& x) {
  std::string s = "<irtemp.Exif";
  // The text is shown without being parsed, so a time that strptime refuses can appear here
  // although capture_time is None.
  const std::string taken = x.captureTime();
  if (!taken.empty()) s += " taken " + taken;
  const py::object c = camera(x);
  // Python's repr adds quotes and escapes, which keeps odd characters in the camera text on one
  // line. Each absent part is skipped, so an Exif without any of them reads "<irtemp.Exif>".
  if (!c.is_none()) s += " by " + py::repr(c).cast<std::string>();
  const py::object position = gps(x);
  if (!position.is_none()) {
    s += " at " + py::repr(position.attr("latitude")).cast<std::string>() + ", " +
         py::repr(position.attr("longitude")).cast<std::string>();
  }
  return s + ">";
}

// ---- pickling: the values as stored, checked as the reader checks them

py::object rationalState(const ExifRational& r) { return py::make_tuple(r.numerator, r.denominator); }

ExifRational rationalFromState(py::handle v) {
  const py::tuple t = v.cast<py::tuple>();
  if (t.size() != 2) throw py::value_error("a pickled Exif holds rationals as (numerator, denominator)");
  // Read wider than the 32 bits stored, so that 4294967296 reaches the check below and is refused
  // instead of wrapping to 0. A negative number already fails in the cast.
  const unsigned long long n = t[0].cast<unsigned long long>(), d = t[1].cast<unsigned long long>();
  if (n > std::numeric_limits<uint32_t>::max() || d == 0 || d > std::numeric_limits<uint32_t>::max()) {
    throw py::value_error("a pickled Exif holds a rational EXIF cannot store");
  }
  return ExifRational{static_cast<uint32_t>(n), static_cast<uint32_t>(d)};
}

py::object coordinateState(const std::optional<GpsCoordinate>& c) {
  if (!c) return py::none();
  // The reference letter becomes a string of one character, followed by the three rationals;
  // coordinateFromState expects these four values in this order.
  return py::make_tuple(std::string(1, c->ref), rationalState(c->dms[0]), rationalState(c->dms[1]),
                        rationalState(c->dms[2]));
}

// negative and positive are the two reference letters allowed for this axis, so a latitude marked
// 'E' is refused.
std::optional<GpsCoordinate> coordinateFromState(py::handle v, char negative, char positive) {
  if (v.is_none()) return std::nullopt;
  const py::tuple t = v.cast<py::tuple>();
  if (t.size() != 4) throw py::value_error("a pickled Exif holds coordinates of 4 values");
  const std::string ref = t[0].cast<std::string>();
  // The length is tested first, so ref[0] is read only from a text of exactly one character.
  if (ref.size() != 1 || (ref[0] != negative && ref[0] != positive)) {
    throw py::value_error("a pickled Exif holds a coordinate reference other than " + std::string(1, negative) +
                          " or " + std::string(1, positive));
  }
  GpsCoordinate c;
  c.ref = ref[0];
  // Element 0 is the reference letter, hence the shift by one.
  for (size_t i = 0; i < 3; ++i) c.dms[i] = rationalFromState(t[i + 1]);
  return c;
}

py::tuple exifState(const Exif& x) {
  // exifFromState reads these values by position, so the order and the count of 8 must change in
  // both functions together. belowSeaLevel travels separately because the altitude's rational is
  // unsigned.
  return py::make_tuple(x.dateTimeOriginal, x.dateTime, x.make, x.model, coordinateState(x.latitude),
                        coordinateState(x.longitude), x.altitude ? rationalState(*x.altitude) : py::none(),
                        x.belowSeaLevel);
}

Exif exifFromState(const py::tuple& t) {
  if (t.size() != 8) throw py::value_error("a pickled Exif holds 8 values");
  Exif x;
  x.dateTimeOriginal = t[0].cast<std::string>();
  x.dateTime = t[1].cast<std::string>();
  x.make = t[2].cast<std::string>();
  x.model = t[3].cast<std::string>();
  x.latitude = coordinateFromState(t[4], 'S', 'N');
  x.longitude = coordinateFromState(t[5], 'W', 'E');
  // None leaves the optional altitude empty, which the altitude of gps() then reports as None.
  if (!t[6].is_none()) x.altitude = rationalFromState(t[6]);
  x.belowSeaLevel = t[7].cast<bool>();
  return x;
}

const char* const EXIF_DOC = R"doc(The EXIF fields of the picture in front of the measurement data
(RadiometricFile.exif): when it was taken, with which camera, where.

A field the picture does not hold is None. Texts are as stored, without
trailing NULs and spaces; date_time_original and date_time read
"YYYY:MM:DD HH:MM:SS". A field whose value EXIF cannot hold (a position
of other than three rationals, a zero denominator) is left out.

    exif = f.exif
    if exif is not None:
        print(exif.capture_time, exif.camera, exif.gps)
)doc";

const char* const GPS_DOC =
    "GpsPosition(latitude, longitude, altitude)\n\n"
    "Where a picture was taken (Exif.gps): latitude and longitude in degrees (north and east\n"
    "positive, south and west negative), altitude in metres above sea level (negative below it),\n"
    "or None when the picture stores none.";

}  // namespace

py::object exifOf(const std::vector<uint8_t>& jpeg) {
  irtemp::Result<std::optional<Exif>> exif = irtemp::readExif(jpeg);
  // Two layers are tested in turn: a failed read throws LibraryError, while a successful read that
  // found no EXIF gives None.
  if (!exif) throw LibraryError(exif.error());
  if (!exif.value()) return py::none();
  // Moves the value out of the result, so its texts need not be copied into the Python object.
  return py::cast(*std::move(exif).value());
}

py::object pictureSizeOf(const std::vector<uint8_t>& jpeg) {
  const std::optional<irtemp::ImageSize> size = irtemp::pictureSize(jpeg);
  // No size is reported as None, not as an exception; unlike readExif, pictureSize returns no
  // error to pass on.
  if (!size) return py::none();
  return py::make_tuple(size->width, size->height);
}

void bindPictureInfo(py::module_& m) {
  py::object namedtuple = py::module_::import("collections").attr("namedtuple");
  // Held by a pointer that is never deleted: a static py::object would drop its reference at
  // process exit, when the interpreter may already be gone. The module argument lets pickle find
  // the type as irtemp.GpsPosition.
  g_gpsPosition = new py::object(namedtuple("GpsPosition", py::make_tuple("latitude", "longitude", "altitude"),
                                            py::arg("module") = "irtemp"));
  g_gpsPosition->attr("__doc__") = GPS_DOC;
  m.attr("GpsPosition") = *g_gpsPosition;

  py::class_<Exif> c(m, "Exif", EXIF_DOC);
  c.def_property_readonly(
      "date_time_original", [](const Exif& x) { return textOrNone(x.dateTimeOriginal); },
      "When the picture was taken, as stored (DateTimeOriginal), or None.");
  c.def_property_readonly(
      "date_time", [](const Exif& x) { return textOrNone(x.dateTime); },
      "When the picture was last changed, as stored (DateTime), or None.");
  c.def_property_readonly("capture_time", &captureTime,
                          "When the picture was taken as a datetime.datetime (no time zone: EXIF stores none):\n"
                          "date_time_original, else date_time; None when neither is a date and time.");
  c.def_property_readonly(
      "make", [](const Exif& x) { return textOrNone(x.make); }, "The camera's maker, or None.");
  c.def_property_readonly(
      "model", [](const Exif& x) { return textOrNone(x.model); }, "The camera's model, or None.");
  c.def_property_readonly("camera", &camera, "make and model in one text (\"irtemp sample camera\"), or None.");
  c.def_property_readonly("gps", &gps,
                          "Where the picture was taken (irtemp.GpsPosition: latitude, longitude, altitude), or\n"
                          "None unless the picture stores both latitude and longitude.");
  // is_operator makes a comparison with an unrelated type return NotImplemented instead of raising
  // TypeError, so Python can settle == and != itself.
  c.def("__eq__", &sameExif, py::is_operator(), "Every field equal as stored.");
  c.def(
      "__ne__", [](const Exif& a, const Exif& b) { return !sameExif(a, b); }, py::is_operator(), "Not equal.");
  c.def("__repr__", &exifRepr, "A one-line summary.");
  c.def(py::pickle(&exifState, &exifFromState));
}

}  // namespace irtemp_python
