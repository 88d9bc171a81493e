/*
 * Builds a JSON tree from each kind of measurement result. The builders share small helpers:
 * single floats pass through jsonFloat, regions and pixels have one builder each, and a missing
 * figure becomes null. Celsius results are converted to the unit asked for on the way, whereas
 * thresholds and histogram ends that the user gave are echoed from the request unconverted. The
 * curve takes two steps: summarizeCurve reads it from the file and curveJson writes that summary.
 * Nothing is kept between calls.
 */
#include "common/json.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <variant>

#include "common/numbers.h"

namespace irtemp::common {

using nlohmann::json;

json jsonFloat(float value) {
  // JSON cannot write NaN or infinity, so these become null before any text is formed.
  if (!std::isfinite(value)) return json(nullptr);
  return json(std::strtod(formatFloat(value).c_str(), nullptr));
}

size_t leftOutCount(const LeftOut& l, Outcome o) {
  // There is no default label, so a compiler can warn when an outcome is added without a count
  // here. Measured leaves the switch and yields 0.
  switch (o) {
    case Outcome::BelowCurve: return l.belowCurve;
    case Outcome::AboveCurve: return l.aboveCurve;
    case Outcome::NoObjectTemperature: return l.noObjectTemperature;
    case Outcome::Measured: break;
  }
  return 0;
}

json parametersJson(const Parameters& p) {
  json j = json::object();
  // Key and value come from the same enumerator, so a name cannot end up beside another
  // parameter's figure.
  for (const Parameter parameter : PARAMETER_ORDER) j[parameterName(parameter)] = jsonFloat(field(p, parameter));
  return j;
}

json inForceJson(const RadiometricFile& file) {
  const Parameters p = file.parameters();
  return {{parameterName(Parameter::Emissivity), jsonFloat(p.emissivity)},
          {parameterName(Parameter::Distance), jsonFloat(p.distance)},
          {parameterName(Parameter::Offset), jsonFloat(p.offset)},
          {"transmittance", jsonFloat(file.transmittance())}};
}

json spotJson(uint16_t ad, uint16_t correctedAd, const Conversion& c, Unit unit) {
  // A placeholder is a code, not a temperature: it is given as the library
  // returns it, in no other unit.
  const float shown = c.measured() ? inUnit(c.temp, unit) : c.temp;
  return {{"ad", ad},
          {"corrected_ad", correctedAd},
          {"temperature", jsonFloat(shown)},
          {"outcome", outcomeText(c.outcome)},
          {"unit", unitLetter(unit)}};
}

json regionCoordinatesJson(const Region& region) {
  if (const auto* r = std::get_if<RectRegion>(&region)) {
    return {{"x", r->x}, {"y", r->y}, {"width", r->width}, {"height", r->height}};
  }
  if (const auto* e = std::get_if<EllipseRegion>(&region)) {
    return {{"cx", e->cx}, {"cy", e->cy}, {"rx", e->rx}, {"ry", e->ry}};
  }
  if (const auto* l = std::get_if<LineRegion>(&region)) {
    return {{"x1", l->x1}, {"y1", l->y1}, {"x2", l->x2}, {"y2", l->y2}};
  }
  json vertices = json::array();
  // A pair of numbers is appended as an [x, y] array; nlohmann::json would read it as key and
  // value only if the first were a string. std::get throws std::bad_variant_access if Region ever
  // holds a kind that no branch above takes.
  for (const Vertex& v : std::get<PolygonRegion>(region).vertices) vertices.push_back({v.x, v.y});
  return {{"vertices", vertices}};
}

json pixelJson(const std::optional<PixelTemperature>& p, Unit unit) {
  if (!p) return json(nullptr);
  return {{"x", p->x}, {"y", p->y}, {"temperature", jsonFloat(inUnit(p->temp, unit))}};
}

namespace {

json finiteOrNull(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }

json temperatureJson(const std::optional<double>& celsius, Unit unit) {
  return celsius ? json(inUnit(*celsius, unit)) : json(nullptr);
}

// The two lists run in parallel: count i belongs to threshold i, so given must be in the same
// order and at least as long as counts. Quoting given[i] avoids a figure changed by rounding on
// its way through Celsius.
json thresholdsJson(const std::vector<ThresholdCount>& counts, const std::vector<double>& given) {
  json list = json::array();
  for (size_t i = 0; i < counts.size(); ++i) {
    list.push_back({{"threshold", given[i]},
                    {"pixels", counts[i].count},
                    {"share", counts[i].share ? json(*counts[i].share) : json(nullptr)}});
  }
  return list;
}

// A histogram's end in the unit: the end given, or the library's (the
// measured extremes) converted.
double histogramEnd(const std::optional<double>& given, double celsius, Unit unit) {
  // The end given is already in the unit; passing it through inUnit would convert it twice.
  return given ? *given : inUnit(celsius, unit);
}

json histogramJson(const Histogram& h, const StatisticsRequest& request, Unit unit) {
  json edges = json::array();
  for (size_t i = 0; i < h.edges.size(); ++i) {
    // Only the outer edges can come from the request. With four edges, index 0 takes histogramLow,
    // index 3 takes histogramHigh, and 1 and 2 are converted from Celsius. When both ends are
    // given, the outer edges thus equal the low and high written below exactly.
    const bool first = i == 0;
    const bool last = i + 1 == h.edges.size();
    edges.push_back(first  ? histogramEnd(request.histogramLow, h.edges[i], unit)
                    : last ? histogramEnd(request.histogramHigh, h.edges[i], unit)
                           : inUnit(h.edges[i], unit));
  }
  return {{"bins", h.counts.size()},
          {"low", histogramEnd(request.histogramLow, h.low, unit)},
          {"high", histogramEnd(request.histogramHigh, h.high, unit)},
          {"edges", edges},
          {"counts", h.counts},
          {"below_range", h.belowRange},
          {"above_range", h.aboveRange}};
}

}  // namespace

// The request must be the one that s was computed from, because it decides which optional keys
// appear and its thresholds are matched to the counts by position. A figure not asked for has no
// key at all.
json statisticsJson(const Statistics& s, const StatisticsRequest& request, Unit unit) {
  json j;
  j["pixels"] = s.pixels;
  j["cut"] = s.cut;
  j["measured"] = s.measured;
  json leftOut = json::object();
  for (const Outcome o : ALL_OUTCOMES) {
    if (o != Outcome::Measured) leftOut[outcomeText(o)] = leftOutCount(s.leftOut, o);
  }
  j["left_out"] = leftOut;
  j["min"] = pixelJson(s.minimum, unit);
  j["max"] = pixelJson(s.maximum, unit);
  j["mean"] = temperatureJson(s.mean, unit);
  // A standard deviation is a difference of temperatures, not a point on the scale, so it takes
  // spanInUnit where the other figures take inUnit.
  j["stddev"] = s.standardDeviation ? json(spanInUnit(*s.standardDeviation, unit)) : json(nullptr);
  j["median"] = temperatureJson(s.median, unit);
  j["unit"] = unitLetter(unit);
  if (!request.options.percentiles.empty()) {
    json list = json::array();
    for (const Percentile& p : s.percentiles) {
      list.push_back({{"percent", p.percent}, {"temperature", temperatureJson(p.value, unit)}});
    }
    j["percentiles"] = list;
  }
  // A histogram asked for is null without a measured pixel and a range.
  if (request.options.histogram) j["histogram"] = s.histogram ? histogramJson(*s.histogram, request, unit) : json();
  if (!request.above.empty()) j["above"] = thresholdsJson(s.above, request.above);
  if (!request.below.empty()) j["below"] = thresholdsJson(s.below, request.below);
  return j;
}

json profileJson(const LineRegion& line, const std::vector<ProfilePoint>& points, Unit unit) {
  json list = json::array();
  for (const ProfilePoint& p : points) {
    // A point without an object temperature keeps its place in the list with null, whereas
    // spotJson passes the placeholder on; the outcome tells why.
    const bool measured = p.outcome == Outcome::Measured;
    list.push_back({{"index", p.index},
                    {"x", p.x},
                    {"y", p.y},
                    {"distance", jsonFloat(static_cast<float>(p.distance))},
                    {"temperature", measured ? jsonFloat(inUnit(p.temp, unit)) : json(nullptr)},
                    {"outcome", outcomeText(p.outcome)}});
  }
  return {{"line", regionCoordinatesJson(line)}, {"unit", unitLetter(unit)}, {"points", list}};
}

CurveSummary summarizeCurve(const RadiometricFile& file) {
  CurveSummary s;
  s.curve = file.curve();
  s.usedPoints = usablePointCount(s.curve);
  s.usable = isUsableCurve(s.curve);
  // For an empty range min_element returns its end, which must not be read, so without used points
  // both extremes stay 0. All used points are searched, so the temperatures need not rise along
  // the curve.
  if (s.usedPoints > 0) {
    const int16_t* first = s.curve.pointTemp;
    s.minPointTemp = *std::min_element(first, first + s.usedPoints);
    s.maxPointTemp = *std::max_element(first, first + s.usedPoints);
  }
  s.lowest = file.apparentTemperatureOf(s.curve.minAD);
  s.highest = file.apparentTemperatureOf(s.curve.maxAD);
  return s;
}

json curveJson(const CurveSummary& c) {
  const auto orNull = [](const std::optional<float>& t) { return t ? jsonFloat(*t) : json(nullptr); };
  json points = json::array();
  // The list is as long as effective_point_count, which need not equal point_count.
  for (int i = 0; i < c.usedPoints; ++i) {
    points.push_back({{"ad", c.curve.pointAD[i]}, {"temperature", c.curve.pointTemp[i]}});
  }
  return {{"point_count", c.curve.pointCount},
          {"effective_point_count", c.usedPoints},
          {"usable", c.usable},
          {"min_ad", c.curve.minAD},
          {"max_ad", c.curve.maxAD},
          {"min_point_temp", c.minPointTemp},
          {"max_point_temp", c.maxPointTemp},
          {"min_apparent_temp", orNull(c.lowest)},
          {"max_apparent_temp", orNull(c.highest)},
          {"points", points}};
}

json exifJson(const Exif& x) {
  json j;
  j["date_time_original"] = x.dateTimeOriginal;
  j["date_time"] = x.dateTime;
  j["make"] = x.make;
  j["model"] = x.model;
  // A position needs both coordinates; one alone gives null. The altitude is optional within it
  // and is evaluated only when present.
  if (x.latitude && x.longitude) {
    j["gps"] = {{"latitude", finiteOrNull(x.latitude->degrees())},
                {"longitude", finiteOrNull(x.longitude->degrees())},
                {"altitude", x.altitude ? finiteOrNull(x.altitudeMetres()) : json(nullptr)}};
  } else {
    j["gps"] = nullptr;
  }
  return j;
}


}  // namespace irtemp::common
