/*
 * Turns Python arguments into a request for region statistics and shows the results to Python as
 * the read-only classes Histogram, Stats and Profile. A request keeps, beside the numbers
 * themselves, whether each argument was absent, one number or a sequence; the Stats properties
 * read that form later to answer with None, a number or an array. Results are pickled as plain
 * tuples whose positions are the format, so each writer and its reader must change together. The
 * readers check sizes, ranges and sums before they build a result, because the properties and
 * summaries then use the fields without further tests.
 */
#include "measurement.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <irtemp/parameters.hpp>

#include "arrays.h"
#include "bindings.h"
#include "regions.h"

namespace irtemp_python {

namespace {

using irtemp::Histogram;
using irtemp::Statistics;

// What a property gives for an absent number, so that its type stays float. The pickled state
// writes None instead, which keeps an absent value apart from a NaN that was really there.
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// A number or a sequence of numbers as float64 values.
Given numbers(py::handle value, const char* what, std::vector<double>& out) {
  // out is left as it was, so the options keep what they held before.
  if (value.is_none()) return Given::No;
  const py::array a = asArray(value, std::string(what) + " must be a number or a sequence of numbers");
  const char kind = a.dtype().kind();
  // The kind is tested before the conversion below, since forcecast would accept more than real
  // numbers: booleans would become 0.0 and 1.0, and complex numbers would lose their imaginary
  // part.
  if (kind != 'f' && kind != 'i' && kind != 'u') {
    throw py::type_error(std::string(what) + " must be real numbers, not " +
                         (a.ndim() == 0 ? typeName(value) : "an array of " + dtypeName(a)));
  }
  if (a.ndim() > 1) throw py::value_error(std::string(what) + " must be a number or a sequence of numbers, not a " +
                                          std::to_string(a.ndim()) + "-dimensional array");
  // c_style makes the values contiguous, which the copy by pointer range below needs. The data of
  // a slice such as a[::2] has gaps, and reading it straight through would pick up the skipped
  // elements.
  const auto d = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(a);
  if (!d) throw py::error_already_set();
  out.assign(d.data(), d.data() + d.size());
  // The number of dimensions decides, not the number of values: 5 is a Scalar and [5] a Sequence
  // of one. An empty sequence is still a Sequence, with nothing in out.
  return a.ndim() == 0 ? Given::Scalar : Given::Sequence;
}

// Whether the number of bins is allowed is not decided here: whatever an int can hold is passed
// on, 0 and negative numbers too. Only a number that the cast to int would change, such as 2^40,
// is refused on the spot.
int histogramBins(py::handle value) {
  const py::int_ bins = wholeArgument(value, "histogram takes a number of bins (a whole number)");
  if (const std::optional<long long> b = wholeInRange(bins, INT_MIN, INT_MAX)) return static_cast<int>(*b);
  // Beyond any int: the library refuses the nearest one, but would name it.
  throw py::value_error("a histogram of " + wholeText(bins) +
                        " bins: the number of bins runs from 1 to " + std::to_string(irtemp::HISTOGRAM_MAX_BINS));
}

py::object orNan(const std::optional<double>& v) { return py::float_(v ? *v : NOT_A_NUMBER); }

// get of each item, as an array of T.
template <typename T, typename Item, typename Get>
py::array_t<T> column(const std::vector<Item>& items, Get get) {
  // The array owns its memory, which holds no defined values until the loop has filled it. A
  // caller may write to it without changing the result it came from.
  py::array_t<T> a(static_cast<py::ssize_t>(items.size()));
  T* out = a.mutable_data();
  for (size_t i = 0; i < items.size(); ++i) out[i] = static_cast<T>(get(items[i]));
  return a;
}

// One result per value asked for: a number for one number, an array for a
// sequence, None when nothing was asked.
template <typename T, typename Item, typename Get>
py::object perRequest(Given given, const std::vector<Item>& items, Get get) {
  if (given == Given::No) return py::none();
  // A Scalar request goes with exactly one item. statsRequest fills the two together and
  // statsFromState checks them; if they ever disagreed, at would throw instead of reading past the
  // end. T plays no part here: the Python type follows from what get returns.
  if (given == Given::Scalar) return py::cast(get(items.at(0)));
  return column<T>(items, get);
}

// Column first, the opposite order to arrayIndexOf. Swapping the two would go unnoticed on the
// diagonal and pick another pixel elsewhere.
py::object pixelOf(const std::optional<irtemp::PixelTemperature>& p) {
  if (!p) return py::none();
  return py::make_tuple(p->x, p->y);
}

// The pixel as numpy indexes a frame: row first.
py::object arrayIndexOf(const std::optional<irtemp::PixelTemperature>& p) {
  if (!p) return py::none();
  // The pixel x = 5, y = 2 gives (2, 5).
  return py::make_tuple(p->y, p->x);
}

// A double holds each float exactly, so the widened value still compares equal to the float32
// element of the frame it was taken from.
py::object temperatureOf(const std::optional<irtemp::PixelTemperature>& p) {
  return py::float_(p ? static_cast<double>(p->temp) : NOT_A_NUMBER);
}

// Python's repr of a float is the shortest text that reads back as the same double, so error
// messages and summaries show a number as Python itself would.
std::string numberRepr(double v) { return py::repr(py::float_(v)).cast<std::string>(); }

// A rectangle is written out as (x, y, width, height), the same four numbers in the same order as
// the rect property. The other shapes borrow the repr of their Python object.
std::string regionRepr(const irtemp::Region& region) {
  if (const auto* r = std::get_if<irtemp::RectRegion>(&region)) {
    return "rect (" + std::to_string(r->x) + ", " + std::to_string(r->y) + ", " + std::to_string(r->width) + ", " +
           std::to_string(r->height) + ")";
  }
  return py::repr(regionObject(region)).cast<std::string>();
}

std::string statsRepr(const StatsResult& r) {
  const Statistics& s = r.statistics;
  std::string text = "<irtemp.Stats of " + regionRepr(r.region) + (s.cut ? " (cut)" : "") +
                     ": measured=" + std::to_string(s.measured) + " left_out=" + std::to_string(s.leftOut.total());
  // The optionals below are dereferenced without a test, so they must all be set once a pixel is
  // measured. statsFromState refuses a pickle that breaks this.
  if (s.measured > 0) {
    // minimum and maximum hold floats. numberRepr would widen them first and show 20.1f as
    // 20.100000381469727, so they are printed as floats; mean, stddev and median are doubles and
    // can go through it.
    text += " min=" + irtemp::shortestText(s.minimum->temp) + " max=" + irtemp::shortestText(s.maximum->temp) +
            " mean=" + numberRepr(*s.mean) + " stddev=" + numberRepr(*s.standardDeviation) +
            " median=" + numberRepr(*s.median);
  }
  return text + ">";
}

// ---- pickling

py::object optionalNumber(const std::optional<double>& v) { return v ? py::object(py::float_(*v)) : py::none(); }

// The inverse of optionalNumber: None comes back as nothing, while a NaN comes back as a value
// that is set.
std::optional<double> numberOrNothing(py::handle v) {
  if (v.is_none()) return std::nullopt;
  return v.cast<double>();
}

// A count of a pickled result: a whole number from 0 to limit (a frame's
// pixels, say), which no count of a real frame exceeds.
size_t countFromState(py::handle v, size_t limit, const std::string& what) {
  const py::int_ n = wholeArgument(v, "a pickled " + what + " must be a whole number");
  // The range is tested on the Python integer, before any conversion to size_t. There -1 would
  // turn into an enormous count and a very large number would not fit at all.
  if (!wholeInRange(n, 0, static_cast<long long>(limit))) {
    throw py::value_error("a pickled " + what + " of " + wholeText(n) + " is impossible: a frame has " +
                          std::to_string(irtemp::FRAME_PIXELS) + " pixels");
  }
  // The test above has shown that the number lies in 0 ... limit, so neither conversion can change
  // it.
  return static_cast<size_t>(n.cast<long long>());
}

// The temperature is written as a double, which loses nothing of the float. pixelFromState reads
// the three values in this order.
py::object pixelState(const std::optional<irtemp::PixelTemperature>& p) {
  if (!p) return py::none();
  return py::make_tuple(p->x, p->y, static_cast<double>(p->temp));
}

std::optional<irtemp::PixelTemperature> pixelFromState(py::handle v) {
  if (v.is_none()) return std::nullopt;
  const py::tuple t = v.cast<py::tuple>();
  if (t.size() != 3) throw py::value_error("a pickled Stats holds pixels as (x, y, temperature)");
  const irtemp::PixelTemperature p{t[0].cast<int>(), t[1].cast<int>(), toFloat(t[2].cast<double>())};
  // argmin_index and argmax_index hand these numbers out for indexing a frame, where a negative
  // one would silently count from the far end. x may run from 0 to FRAME_WIDTH - 1 and y from 0 to
  // FRAME_HEIGHT - 1.
  if (p.x < 0 || p.x >= irtemp::FRAME_WIDTH || p.y < 0 || p.y >= irtemp::FRAME_HEIGHT) {
    throw py::value_error("a pickled Stats holds the pixel (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                          "), outside the frame");
  }
  return p;
}

py::list thresholdsState(const std::vector<irtemp::ThresholdCount>& list) {
  py::list l;
  // The tuple order is what thresholdsFromState reads. A share that is absent is written as None,
  // not as NaN.
  for (const irtemp::ThresholdCount& t : list) l.append(py::make_tuple(t.threshold, t.count, optionalNumber(t.share)));
  return l;
}

// measured must already have been read and checked, as it is the upper limit of each count: no
// more pixels can lie beyond a threshold than were measured.
std::vector<irtemp::ThresholdCount> thresholdsFromState(py::handle v, size_t measured) {
  std::vector<irtemp::ThresholdCount> list;
  for (py::handle item : v.cast<py::list>()) {
    const py::tuple t = item.cast<py::tuple>();
    if (t.size() != 3) throw py::value_error("a pickled Stats holds thresholds as (threshold, count, share)");
    const size_t count = countFromState(t[1], measured, "count of pixels beyond a threshold");
    list.push_back(irtemp::ThresholdCount{t[0].cast<double>(), count, numberOrNothing(t[2])});
  }
  return list;
}

// The counts of a pickled Stats as a frame can have them: the region's
// pixels, each counted once, as measured or left out by outcome.
void countsFromState(const py::tuple& t, Statistics& s) {
  // pixels comes first because it limits the counts after it. Position 2 of the tuple is the cut
  // flag, which statsFromState reads itself.
  s.pixels = countFromState(t[1], irtemp::FRAME_PIXELS, "region of pixels");
  s.measured = countFromState(t[3], s.pixels, "count of measured pixels");
  s.leftOut.belowCurve = countFromState(t[4], s.pixels, "count of pixels below the curve");
  s.leftOut.aboveCurve = countFromState(t[5], s.pixels, "count of pixels above the curve");
  s.leftOut.noObjectTemperature = countFromState(t[6], s.pixels, "count of pixels without an object temperature");
  // Each count may be possible alone and the set still not be. A region of 100 pixels with 90
  // measured must have exactly 10 left out; 90 and 20 pass the single limits and fail here. The
  // limits also keep this sum far from wrapping.
  if (s.measured + s.leftOut.total() != s.pixels) {
    throw py::value_error("a pickled Stats counts " + std::to_string(s.measured) + " measured and " +
                          std::to_string(s.leftOut.total()) + " left-out pixels in a region of " +
                          std::to_string(s.pixels));
  }
}

Given givenFromState(py::handle v) {
  const int g = v.cast<int>();
  // The test takes Sequence to be the greatest value of Given. These numbers are stored in
  // pickles, so renumbering the enumerators would change what existing pickles mean.
  if (g < 0 || g > static_cast<int>(Given::Sequence)) throw py::value_error("a pickled Stats holds a bad request");
  return static_cast<Given>(g);
}

// The pixels outside the range count too, so the total is the number of measured pixels whatever
// range was asked for. statsFromState relies on this. Wrapping is ruled out only once each count
// has been limited, as histogramFromState does before it calls this.
size_t histogramTotal(const Histogram& h) {
  size_t total = h.belowRange + h.aboveRange;
  for (size_t c : h.counts) total += c;
  return total;
}

// The caller must have checked that the tuple holds 6 values, as they are read here by position.
Histogram histogramFromState(const py::tuple& t) {
  Histogram h;
  h.low = t[0].cast<double>();
  h.high = t[1].cast<double>();
  // NaN and infinite ends are refused, and so is low = high: equal bins over such a range would
  // have no width. A histogram of equal temperatures does not have that range, as it is widened by
  // 0.5 to each side.
  if (!(std::isfinite(h.low) && std::isfinite(h.high) && h.low < h.high)) {
    throw py::value_error("a pickled Histogram holds the range " + numberRepr(h.low) + " to " + numberRepr(h.high));
  }
  h.edges = t[2].cast<std::vector<double>>();
  const py::list counts = t[3].cast<py::list>();
  // The number of bins is tested before the loop copies them, so an oversized list is refused
  // without converting its items.
  if (counts.empty() || counts.size() > static_cast<size_t>(irtemp::HISTOGRAM_MAX_BINS)) {
    throw py::value_error("a pickled Histogram holds " + std::to_string(counts.size()) +
                          " bins; a histogram has 1 to " + std::to_string(irtemp::HISTOGRAM_MAX_BINS));
  }
  // Each count at most a frame's pixels, so that their sum cannot wrap.
  for (py::handle c : counts) h.counts.push_back(countFromState(c, irtemp::FRAME_PIXELS, "bin"));
  h.belowRange = countFromState(t[4], irtemp::FRAME_PIXELS, "count below the range");
  h.aboveRange = countFromState(t[5], irtemp::FRAME_PIXELS, "count above the range");
  // Each bin lies between two edges, so 10 bins need 11 of them.
  if (h.edges.size() != h.counts.size() + 1) throw py::value_error("a pickled Histogram needs bins + 1 edges");
  // The limit on the single counts is not enough: two bins of FRAME_PIXELS each pass it, but
  // together they hold twice the pixels of a frame.
  if (histogramTotal(h) > irtemp::FRAME_PIXELS) {
    throw py::value_error("a pickled Histogram counts " + std::to_string(histogramTotal(h)) +
                          " pixels; a frame has " + std::to_string(irtemp::FRAME_PIXELS));
  }
  return h;
}

// The order of the 19 values is the pickle format: region, pixels, cut, measured, three left-out
// counts (4 to 6), minimum and maximum (7, 8), mean, standard deviation and median (9 to 11),
// percentiles and their form (12, 13), histogram (14), above and its form (15, 16), below and its
// form (17, 18). statsFromState and countsFromState read them by these indexes. The histogram goes
// in as a Python object and is pickled by its own pair of functions.
py::tuple statsState(const StatsResult& r) {
  const Statistics& s = r.statistics;
  py::list percentiles;
  for (const irtemp::Percentile& p : s.percentiles) {
    percentiles.append(py::make_tuple(p.percent, optionalNumber(p.value)));
  }
  return py::make_tuple(regionObject(r.region), s.pixels, s.cut, s.measured, s.leftOut.belowCurve,
                        s.leftOut.aboveCurve, s.leftOut.noObjectTemperature, pixelState(s.minimum),
                        pixelState(s.maximum), optionalNumber(s.mean), optionalNumber(s.standardDeviation),
                        optionalNumber(s.median), percentiles, static_cast<int>(r.form.percentiles),
                        s.histogram ? py::cast(*s.histogram) : py::none(), thresholdsState(s.above),
                        static_cast<int>(r.form.above), thresholdsState(s.below), static_cast<int>(r.form.below));
}

// The order of the steps matters: the counts are read first, since measured decides which
// statistics must be present and limits the histogram and the threshold counts that follow.
StatsResult statsFromState(const py::tuple& t) {
  if (t.size() != 19) throw py::value_error("a pickled Stats holds 19 values");
  StatsResult r;
  r.region = regionArgument(t[0], "a pickled Stats' region");
  Statistics& s = r.statistics;
  countsFromState(t, s);
  s.cut = t[2].cast<bool>();
  s.minimum = pixelFromState(t[7]);
  s.maximum = pixelFromState(t[8]);
  s.mean = numberOrNothing(t[9]);
  s.standardDeviation = numberOrNothing(t[10]);
  s.median = numberOrNothing(t[11]);
  // statsRepr dereferences all five as soon as measured is above 0. Without measured pixels they
  // may be absent.
  if (s.measured > 0 && !(s.minimum && s.maximum && s.mean && s.standardDeviation && s.median)) {
    throw py::value_error("a pickled Stats of measured pixels lacks their statistics");
  }
  for (py::handle item : t[12].cast<py::list>()) {
    const py::tuple p = item.cast<py::tuple>();
    if (p.size() != 2) throw py::value_error("a pickled Stats holds percentiles as (percent, value)");
    const double percent = p[0].cast<double>();
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    if (!(percent >= 0.0 && percent <= 100.0)) {
      throw py::value_error("a pickled Stats holds the percentile " + numberRepr(percent) + ", outside 0 ... 100");
    }
    s.percentiles.push_back(irtemp::Percentile{percent, numberOrNothing(p[1])});
  }
  r.form.percentiles = givenFromState(t[13]);
  if (!t[14].is_none()) {
    s.histogram = t[14].cast<Histogram>();
    // The histogram has passed its own checks when it was unpickled, but only here can it be
    // compared with the region it belongs to: each measured pixel is in one bin, below the range
    // or above it.
    if (histogramTotal(*s.histogram) != s.measured) {
      throw py::value_error("a pickled Stats holds a histogram of " + std::to_string(histogramTotal(*s.histogram)) +
                            " pixels for " + std::to_string(s.measured) + " measured ones");
    }
  }
  s.above = thresholdsFromState(t[15], s.measured);
  r.form.above = givenFromState(t[16]);
  s.below = thresholdsFromState(t[17], s.measured);
  r.form.below = givenFromState(t[18]);
  // The form must match the number of results: none for No, exactly one for Scalar, as many as you
  // like for Sequence, even 0. perRequest takes the first item of a Scalar, so a Scalar with an
  // empty list must not get through.
  const auto fits = [](Given g, size_t n) { return g == Given::Sequence || n == (g == Given::Scalar ? 1u : 0u); };
  const StatsForm& form = r.form;
  if (!fits(form.percentiles, s.percentiles.size()) || !fits(form.above, s.above.size()) ||
      !fits(form.below, s.below.size())) {
    throw py::value_error("a pickled Stats holds a bad request");
  }
  return r;
}

const char* const STATS_DOC = R"doc(Statistics of the object temperatures over a region of the frame
(RadiometricFile.stats), named as the tool's JSON names them (pixels,
cut, measured, left_out, min, max, mean, stddev, median, ...).

Only pixels with an object temperature (irtemp.MEASURED) are measured:
measured (or count) of them; the others are counted in left_out, and by
outcome in left_out_by_outcome. min and max are float32 temperatures as
the frame holds them, argmin and argmax the first pixel (x, y) in reading
order (row by row from the top left) that holds them, column first like
every pixel of irtemp; argmin_index and argmax_index are the same pixels
as numpy indexes a frame, (row, column), so that t[s.argmax_index] ==
s.max for t = f.temperatures(). mean and stddev (the population standard
deviation; std as numpy names it) are taken in double precision, the sums
in reading order; median and percentiles are numpy.median's and
numpy.percentile's (default method) of the measured temperatures as
float64; the histogram is numpy.histogram's. Without any measured pixel,
min, max, mean, stddev, median and the percentiles are NaN, argmin and
argmax None, the shares NaN.

The results of percentiles, above and below follow what was asked: None
when nothing was, a number for one number, a numpy array for a sequence.
)doc";

// With 5 bins over [0, 10] the edges are 0, 2, 4, 6, 8 and 10. A temperature of 2 falls in bin 1,
// not bin 0, and 10 falls in bin 4, because the last bin includes its upper end.
const char* const HISTOGRAM_DOC = R"doc(A histogram of the measured temperatures of a region (Stats.histogram),
as numpy.histogram of them as float64 makes it.

bins bins of equal width over [low, high]: edges[i] = low + i * ((high -
low) / bins), edges[bins] = high. A temperature t falls in bin i when
edges[i] <= t < edges[i + 1], in the last bin also when t = high; those
outside [low, high] are counted in below_range and above_range. Without a
range asked for, [low, high] is the range of the measured temperatures,
widened to [v - 0.5, v + 0.5] when they are all v.
)doc";

const char* const PROFILE_DOC = R"doc(The temperatures along a line (RadiometricFile.profile): one entry per
pixel of the line, in drawing order from its first point.

Each attribute is a numpy array of the same length: index (0 for the first
point), x, y, distance (from the first point, in pixels), temperature
(float32, NaN where the pixel has no object temperature), value (exactly
getSpotTemp's: the temperature or the outcome's placeholder) and outcome
(uint8, irtemp.MEASURED ...).
)doc";

void bindHistogram(py::module_& m) {
  py::class_<Histogram> c(m, "Histogram", HISTOGRAM_DOC);
  c.def_property_readonly(
      "bins", [](const Histogram& h) { return h.counts.size(); }, "The number of bins.");
  c.def_property_readonly(
      "low", [](const Histogram& h) { return h.low; }, "The lower end of the range, degrees C.");
  c.def_property_readonly(
      "high", [](const Histogram& h) { return h.high; }, "The upper end of the range, degrees C.");
  // array_t copies the values when it is given no owner for them, so writing to the array leaves
  // the Histogram unchanged.
  c.def_property_readonly(
      "edges",
      [](const Histogram& h) { return py::array_t<double>(static_cast<py::ssize_t>(h.edges.size()), h.edges.data()); },
      "The bin edges: float64, bins + 1 of them.");
  c.def_property_readonly(
      "counts",
      [](const Histogram& h) {
        // The counts are size_t in C++; they are converted one by one so that numpy sees the
        // documented int64.
        py::array_t<int64_t> a(static_cast<py::ssize_t>(h.counts.size()));
        for (size_t i = 0; i < h.counts.size(); ++i) a.mutable_data()[i] = static_cast<int64_t>(h.counts[i]);
        return a;
      },
      "The measured pixels in each bin: int64, bins of them.");
  c.def_property_readonly(
      "below_range", [](const Histogram& h) { return h.belowRange; }, "Measured pixels below low.");
  c.def_property_readonly(
      "above_range", [](const Histogram& h) { return h.aboveRange; }, "Measured pixels above high.");
  c.def(
      "__repr__",
      [](const Histogram& h) {
        return "<irtemp.Histogram of " + std::to_string(h.counts.size()) + " bins from " + numberRepr(h.low) + " to " +
               numberRepr(h.high) + ">";
      },
      "A one-line summary.");
  // edges and counts become Python lists through pybind11/stl.h, and histogramFromState reads them
  // back as such. The size is checked in the lambda because that function indexes the tuple
  // straight away.
  c.def(py::pickle(
      [](const Histogram& h) {
        return py::make_tuple(h.low, h.high, h.edges, h.counts, h.belowRange, h.aboveRange);
      },
      [](const py::tuple& t) {
        if (t.size() != 6) throw py::value_error("a pickled Histogram holds 6 values");
        return histogramFromState(t);
      }));
}

using StatsClass = py::class_<StatsResult>;

// The region and how its pixels were counted.
void bindStatsCounts(StatsClass& c) {
  c.def_property_readonly(
      "region", [](const StatsResult& r) { return regionObject(r.region); },
      "The region measured (irtemp.Rect, ...); the whole frame is irtemp.Rect(0, 0, width, height).");
  c.def_property_readonly(
      "rect",
      [](const StatsResult& r) -> py::object {
        const auto* rect = std::get_if<irtemp::RectRegion>(&r.region);
        if (rect == nullptr) return py::none();
        return py::make_tuple(rect->x, rect->y, rect->width, rect->height);
      },
      "The rectangle measured as (x, y, width, height), or None for another shape.");
  c.def_property_readonly(
      "pixels", [](const StatsResult& r) { return r.statistics.pixels; }, "The region's pixels in the frame.");
  c.def_property_readonly(
      "cut", [](const StatsResult& r) { return r.statistics.cut; },
      "True when the region reached outside the frame and was cut to it.");
  c.def_property_readonly(
      "measured", [](const StatsResult& r) { return r.statistics.measured; },
      "The number of measured pixels (those with an object temperature); count is the same.");
  c.def_property_readonly(
      "count", [](const StatsResult& r) { return r.statistics.measured; }, "The number of measured pixels (measured).");
  c.def_property_readonly(
      "left_out", [](const StatsResult& r) { return r.statistics.leftOut.total(); },
      "The number of pixels of the region without an object temperature.");
  c.def_property_readonly(
      "left_out_by_outcome",
      [](const StatsResult& r) {
        const irtemp::LeftOut& l = r.statistics.leftOut;
        // All three outcomes are entered even when their count is 0, so looking one up does not
        // raise a KeyError.
        py::dict d;
        d[outcomeObject(irtemp::Outcome::BelowCurve)] = l.belowCurve;
        d[outcomeObject(irtemp::Outcome::AboveCurve)] = l.aboveCurve;
        d[outcomeObject(irtemp::Outcome::NoObjectTemperature)] = l.noObjectTemperature;
        return d;
      },
      "left_out by outcome: {irtemp.BELOW_CURVE: n, irtemp.ABOVE_CURVE: n, irtemp.NO_OBJECT_TEMPERATURE: n}.");
}

// The temperatures: extremes and where they lie, mean, spread, median, percentiles, histogram.
void bindStatsValues(StatsClass& c) {
  c.def_property_readonly(
      "min", [](const StatsResult& r) { return temperatureOf(r.statistics.minimum); },
      "The lowest object temperature, degrees C.");
  c.def_property_readonly(
      "max", [](const StatsResult& r) { return temperatureOf(r.statistics.maximum); },
      "The highest object temperature, degrees C.");
  c.def_property_readonly(
      "argmin", [](const StatsResult& r) { return pixelOf(r.statistics.minimum); },
      "The pixel (x, y) of min, column first as in Spot and the regions, or None. To index a frame\n"
      "(numpy counts row first) use argmin_index: t[s.argmin_index] is s.min.");
  c.def_property_readonly(
      "argmax", [](const StatsResult& r) { return pixelOf(r.statistics.maximum); },
      "The pixel (x, y) of max, column first as in Spot and the regions, or None. To index a frame\n"
      "(numpy counts row first) use argmax_index: t[s.argmax_index] is s.max.");
  c.def_property_readonly(
      "argmin_index", [](const StatsResult& r) { return arrayIndexOf(r.statistics.minimum); },
      "The pixel of min as a numpy index (row, column), or None: f.temperatures()[s.argmin_index]\n"
      "is s.min.");
  c.def_property_readonly(
      "argmax_index", [](const StatsResult& r) { return arrayIndexOf(r.statistics.maximum); },
      "The pixel of max as a numpy index (row, column), or None: f.temperatures()[s.argmax_index]\n"
      "is s.max.");
  c.def_property_readonly(
      "mean", [](const StatsResult& r) { return orNan(r.statistics.mean); }, "The mean object temperature, degrees C.");
  c.def_property_readonly(
      "stddev", [](const StatsResult& r) { return orNan(r.statistics.standardDeviation); },
      "The population standard deviation of the object temperatures, degrees C; std is the same.");
  c.def_property_readonly(
      "std", [](const StatsResult& r) { return orNan(r.statistics.standardDeviation); },
      "The population standard deviation (stddev), degrees C, as numpy names it.");
  c.def_property_readonly(
      "median", [](const StatsResult& r) { return orNan(r.statistics.median); },
      "The median object temperature (numpy.median's), degrees C.");
  // percents and percentiles use the same form and the same list, so entry i of one belongs to
  // entry i of the other, and both are single numbers or both arrays.
  c.def_property_readonly(
      "percents",
      [](const StatsResult& r) {
        return perRequest<double>(r.form.percentiles, r.statistics.percentiles,
                                  [](const irtemp::Percentile& p) { return p.percent; });
      },
      "The percentiles asked for (0 ... 100), as given.");
  c.def_property_readonly(
      "percentiles",
      [](const StatsResult& r) {
        return perRequest<double>(r.form.percentiles, r.statistics.percentiles,
                                  [](const irtemp::Percentile& p) { return p.value ? *p.value : NOT_A_NUMBER; });
      },
      "The percentiles of the object temperatures (numpy.percentile's default method), one per\n"
      "percent asked for.");
  // The Histogram handed out is a copy made at each access, so it stays valid after the Stats is
  // gone.
  c.def_property_readonly(
      "histogram",
      [](const StatsResult& r) { return r.statistics.histogram ? py::cast(*r.statistics.histogram) : py::none(); },
      "The irtemp.Histogram asked for; None when none was, or when no range is known (no measured\n"
      "pixel and no histogram_range).");
}

// The pixels beyond the thresholds of above and below.
void bindStatsThresholds(StatsClass& c) {
  using irtemp::ThresholdCount;
  // The three lambdas are captured by value below: the properties are called long after this
  // function has returned, when references to its locals would dangle.
  const auto threshold = [](const ThresholdCount& t) { return t.threshold; };
  const auto count = [](const ThresholdCount& t) { return static_cast<int64_t>(t.count); };
  const auto share = [](const ThresholdCount& t) { return t.share ? *t.share : NOT_A_NUMBER; };
  c.def_property_readonly(
      "above_thresholds", [threshold](const StatsResult& r) {
        return perRequest<double>(r.form.above, r.statistics.above, threshold);
      },
      "The thresholds of above, as given.");
  c.def_property_readonly(
      "above", [count](const StatsResult& r) { return perRequest<int64_t>(r.form.above, r.statistics.above, count); },
      "The measured pixels warmer than each threshold of above (temperature > threshold).");
  // With 120 measured pixels, 30 of them above the threshold, the share is 0.25. It refers to the
  // measured pixels, not to all pixels of the region.
  c.def_property_readonly(
      "above_share",
      [share](const StatsResult& r) { return perRequest<double>(r.form.above, r.statistics.above, share); },
      "above as a share of count (0 ... 1; NaN without a measured pixel).");
  c.def_property_readonly(
      "below_thresholds", [threshold](const StatsResult& r) {
        return perRequest<double>(r.form.below, r.statistics.below, threshold);
      },
      "The thresholds of below, as given.");
  c.def_property_readonly(
      "below", [count](const StatsResult& r) { return perRequest<int64_t>(r.form.below, r.statistics.below, count); },
      "The measured pixels colder than each threshold of below (temperature < threshold).");
  c.def_property_readonly(
      "below_share",
      [share](const StatsResult& r) { return perRequest<double>(r.form.below, r.statistics.below, share); },
      "below as a share of count (0 ... 1; NaN without a measured pixel).");
}

void bindStats(py::module_& m) {
  StatsClass c(m, "Stats", STATS_DOC);
  bindStatsCounts(c);
  bindStatsValues(c);
  bindStatsThresholds(c);
  c.def("__repr__", &statsRepr, "A one-line summary.");
  c.def(py::pickle(&statsState, &statsFromState));
}

void bindProfile(py::module_& m) {
  using irtemp::ProfilePoint;
  py::class_<ProfileResult> c(m, "Profile", PROFILE_DOC);
  c.def_property_readonly(
      "line", [](const ProfileResult& p) { return py::cast(p.line); }, "The line (irtemp.Line).");
  c.def_property_readonly(
      "index",
      [](const ProfileResult& p) { return column<int64_t>(p.points, [](const ProfilePoint& q) { return q.index; }); },
      "0, 1, 2, ...: int64.");
  c.def_property_readonly(
      "x", [](const ProfileResult& p) { return column<int64_t>(p.points, [](const ProfilePoint& q) { return q.x; }); },
      "The pixels' columns: int64.");
  c.def_property_readonly(
      "y", [](const ProfileResult& p) { return column<int64_t>(p.points, [](const ProfilePoint& q) { return q.y; }); },
      "The pixels' rows: int64.");
  c.def_property_readonly(
      "distance",
      [](const ProfileResult& p) { return column<double>(p.points, [](const ProfilePoint& q) { return q.distance; }); },
      "The distance of each pixel from the first point, in pixels: float64.");
  c.def_property_readonly(
      "temperature",
      [](const ProfileResult& p) {
        // For any outcome but Measured, temp holds that outcome's placeholder, an ordinary number
        // that could pass for a temperature. NaN takes its place here, while value gives it
        // unchanged.
        return column<float>(p.points, [](const ProfilePoint& q) {
          return q.outcome == irtemp::Outcome::Measured ? q.temp : std::numeric_limits<float>::quiet_NaN();
        });
      },
      "The object temperatures in degrees C: float32, NaN where a pixel has none.");
  c.def_property_readonly(
      "value",
      [](const ProfileResult& p) { return column<float>(p.points, [](const ProfilePoint& q) { return q.temp; }); },
      "What getSpotTemp returns for each pixel: float32, the temperature or the outcome's placeholder.");
  c.def_property_readonly(
      "outcome",
      [](const ProfileResult& p) {
        return column<uint8_t>(p.points, [](const ProfilePoint& q) { return static_cast<uint8_t>(q.outcome); });
      },
      "How each pixel's conversion ended: uint8 (irtemp.MEASURED, ...).");
  c.def(
      "__len__", [](const ProfileResult& p) { return p.points.size(); }, "The number of pixels of the line.");
  c.def(
      "__repr__",
      [](const ProfileResult& p) {
        return "<irtemp.Profile of " + py::repr(py::cast(p.line)).cast<std::string>() + ": " +
               std::to_string(p.points.size()) + " pixels>";
      },
      "A one-line summary.");
  c.def(py::pickle(
      [](const ProfileResult& p) {
        // The index is stored although it equals the position in the list; on reading, it shows
        // whether points are missing or out of order.
        py::list points;
        for (const ProfilePoint& q : p.points) {
          points.append(py::make_tuple(q.index, q.x, q.y, q.distance, static_cast<double>(q.temp),
                                       static_cast<int>(q.outcome)));
        }
        return py::make_tuple(py::cast(p.line), points);
      },
      [](const py::tuple& t) {
        // This must come before the tuple is indexed, and the same goes for the 6 values of each
        // point below.
        if (t.size() != 2) throw py::value_error("a pickled Profile holds 2 values");
        ProfileResult p;
        p.line = t[0].cast<irtemp::LineRegion>();
        for (py::handle item : t[1].cast<py::list>()) {
          const py::tuple q = item.cast<py::tuple>();
          if (q.size() != 6) throw py::value_error("a pickled Profile holds points of 6 values");
          const ProfilePoint point{q[0].cast<int>(), q[1].cast<int>(), q[2].cast<int>(), q[3].cast<double>(),
                                   toFloat(q[4].cast<double>()), outcomeFromState(q[5])};
          // A line inside the frame has a pixel per column or per row.
          if (point.index != static_cast<int>(p.points.size()) || p.points.size() >= irtemp::FRAME_WIDTH ||
              point.x < 0 || point.x >= irtemp::FRAME_WIDTH || point.y < 0 || point.y >= irtemp::FRAME_HEIGHT) {
            // The index must equal the number of points read so far, so the third point must carry
            // index 2. At most FRAME_WIDTH points are accepted, which is enough for each line as
            // long as the frame is no higher than it is wide.
            throw py::value_error("a pickled Profile holds a point that no line of the frame has");
          }
          p.points.push_back(point);
        }
        return p;
      }));
}

}  // namespace

// Each call of numbers fills the option and returns its form, so the two always agree.
// percentiles=50 and percentiles=[50] ask the library for the same thing, but the form makes the
// first come back as a number and the second as an array of one.
StatsRequest statsRequest(py::handle percentiles, py::handle histogram, py::handle histogramRange, py::handle above,
                          py::handle below) {
  StatsRequest r;
  r.form.percentiles = numbers(percentiles, "percentiles", r.options.percentiles);
  r.form.above = numbers(above, "above", r.options.above);
  r.form.below = numbers(below, "below", r.options.below);
  // A range alone is also a request for a histogram, with the default number of bins. A number of
  // bins alone leaves low and high unset, and the range then comes from the measured temperatures.
  if (!histogram.is_none() || !histogramRange.is_none()) {
    irtemp::HistogramOptions h;  // 10 bins unless given, as numpy.histogram
    if (!histogram.is_none()) h.bins = histogramBins(histogram);
    if (!histogramRange.is_none()) {
      std::vector<double> ends;
      // numbers runs first and fills ends, so its size can be tested in the same condition. A
      // single number is refused by its form, and a sequence of one or three by its length.
      if (numbers(histogramRange, "histogram_range", ends) != Given::Sequence || ends.size() != 2) {
        throw py::value_error("histogram_range must be a pair (low, high)");
      }
      h.low = ends[0];
      h.high = ends[1];
    }
    r.options.histogram = h;
  }
  return r;
}

// Stats creates Histogram objects for its histogram property and for its pickled state. Without
// the Histogram class registered, py::cast would fail there, at the time of use and not on import.
void bindMeasurement(py::module_& m) {
  bindHistogram(m);
  bindStats(m);
  bindProfile(m);
}

}  // namespace irtemp_python
