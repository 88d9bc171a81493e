/*
 * Turns the page's JSON into a typed request, runs it on one frame through the library, and turns
 * the results back into JSON. measureRequestFrom checks the shape of a body and throws HttpError
 * 400 at the first misfit, so measureFrame starts from complete values. measureFrame takes the
 * whole frame's statistics first, because the colour ranges are derived from them, then the
 * isotherm and the regions. A refusal for the whole frame or the isotherm ends the request, while
 * a refused region only marks its own entry. storableJson stands apart: it tries parameter values
 * against a file by making copies in memory.
 */
#include "irtemp_view/measure.h"

#include "common/base64.h"

#include <climits>
#include <cmath>

#include <irtemp/numbers.hpp>

#include "common/json.h"
#include "irtemp_view/requests.h"

namespace irtemp::view {

namespace {

using nlohmann::json;

// The presence test has to come first: operator[] on a const json object is undefined for a key
// that is missing. what opens the message, so the page can tell which region or option was
// refused.
double number(const json& object, const char* key, const std::string& what) {
  if (!object.contains(key) || !object[key].is_number()) throw HttpError(400, what + ": " + key + " must be a number");
  const double v = object[key].get<double>();
  if (!std::isfinite(v)) throw HttpError(400, what + ": " + key + " must be finite");
  return v;
}

int wholeNumber(const json& object, const char* key, const std::string& what) {
  const double v = number(object, key, what);
  // 10.0 passes and 10.5 does not. The range is tested before the cast, since converting a double
  // outside int's range is undefined; both limits are exact as doubles, so the comparison does not
  // round.
  if (v != std::floor(v) || v < INT_MIN || v > INT_MAX) throw HttpError(400, what + ": " + key + " must be a whole number");
  return static_cast<int>(v);
}

json rangeJson(const std::optional<ColourRange>& range) {
  if (!range) return nullptr;
  return {{"low", common::jsonFloat(range->low)}, {"high", common::jsonFloat(range->high)}};
}

// The ranges of the colours that the page offers besides one typed: the
// palette's automatic range, and the lowest to the highest temperature.
json rangesJson(const TemperatureFrame& frame, const Statistics& whole, const std::vector<double>& percentiles) {
  // When the request asked for exactly the two automatic percentiles, in that order, whole already
  // holds them and is reused. With other percentiles, or none, the range has to be taken from the
  // frame itself.
  const bool automaticAsked = percentiles.size() == 2 && percentiles[0] == AUTOMATIC_RANGE_PERCENTILES[0] &&
                              percentiles[1] == AUTOMATIC_RANGE_PERCENTILES[1];
  const std::optional<ColourRange> automatic = automaticAsked ? automaticRange(whole) : automaticRange(frame);
  std::optional<ColourRange> extremes;
  // Without a measured pixel there is no minimum, and extremes stays empty and becomes null. The
  // maximum is read on the strength of the minimum alone, so the two must be present together.
  if (whole.minimum) extremes = widenedRange(whole.minimum->temp, whole.maximum->temp);
  return {{"automatic", rangeJson(automatic)}, {"extremes", rangeJson(extremes)}};
}

// A region that the library refuses does not throw: its message goes into its own entry, and the
// other regions are still answered.
json regionJson(const TemperatureFrame& frame, const MeasureRequest::Named& named) {
  const RegionKind kind = regionKind(named.region);
  json r = {{"id", named.id}, {"kind", regionKindName(kind)}};
  const Result<Statistics> s = statistics(frame, named.region);
  if (!s) {
    r["error"] = s.error().message;
    return r;
  }
  // A default request is passed because the histogram and percentiles of the body apply to the
  // whole frame, not to regions.
  r["statistics"] = common::statisticsJson(*s, common::StatisticsRequest(), common::Unit::Celsius);
  if (kind == RegionKind::Line) {
    const LineRegion& line = std::get<LineRegion>(named.region);
    const Result<std::vector<ProfilePoint>> profile = lineProfile(frame, line);
    if (profile) {
      r["profile"] = common::profileJson(line, *profile, common::Unit::Celsius);
    } else {
      // A line whose profile fails keeps the statistics set above and carries the error beside
      // them.
      r["error"] = profile.error().message;
    }
  }
  return r;
}

}  // namespace

// Only the shape is checked here. Whether a region lies within the frame, or has a usable size, is
// left to the library when regionJson measures it. Rectangles and lines take whole pixels;
// ellipses and polygons may have fractions.
Region regionFrom(const json& r, const std::string& what) {
  if (!r.contains("kind") || !r["kind"].is_string()) throw HttpError(400, what + ": give its kind");
  const std::string kind = r["kind"].get<std::string>();
  if (kind == "rect") {
    // Values in braces are evaluated from left to right, so with several bad coordinates the
    // message names the first in this order.
    return RectRegion{wholeNumber(r, "x", what), wholeNumber(r, "y", what), wholeNumber(r, "width", what),
                      wholeNumber(r, "height", what)};
  }
  if (kind == "ellipse") {
    return EllipseRegion{number(r, "cx", what), number(r, "cy", what), number(r, "rx", what), number(r, "ry", what)};
  }
  if (kind == "line") {
    return LineRegion{wholeNumber(r, "x1", what), wholeNumber(r, "y1", what), wholeNumber(r, "x2", what),
                      wholeNumber(r, "y2", what)};
  }
  if (kind == "polygon") {
    if (!r.contains("vertices") || !r["vertices"].is_array()) throw HttpError(400, what + ": give its vertices");
    const json& vertices = r["vertices"];
    // The count is tested before any vertex is copied, which bounds the work that one polygon can
    // cause. Exactly POLYGON_MAX_VERTICES still passes.
    if (vertices.size() > static_cast<size_t>(POLYGON_MAX_VERTICES)) {
      throw HttpError(400, what + ": at most " + std::to_string(POLYGON_MAX_VERTICES) + " vertices");
    }
    PolygonRegion polygon;
    for (const json& v : vertices) {
      if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        throw HttpError(400, what + ": each vertex is [x, y]");
      }
      polygon.vertices.push_back({v[0].get<double>(), v[1].get<double>()});
    }
    return polygon;
  }
  throw HttpError(400, what + ": unknown kind '" + kind.substr(0, 32) + "' (rect, ellipse, line or polygon)");
}

// A member that is null counts as left out, so the page can send null for an option that is
// switched off.
MeasureRequest measureRequestFrom(const json& body) {
  MeasureRequest request;
  if (body.contains("regions") && !body["regions"].is_null()) {
    const json& regions = body["regions"];
    if (!regions.is_array()) throw HttpError(400, "regions must be a list");
    if (regions.size() > MAX_REGIONS) throw HttpError(400, "at most " + std::to_string(MAX_REGIONS) + " regions");
    for (const json& r : regions) {
      if (!r.is_object()) throw HttpError(400, "each region is an object");
      std::string id;
      if (r.contains("id")) {
        // The limit counts bytes, not characters. The id is only echoed in the answer and in
        // messages; nothing here demands that ids differ, and the answer keeps the order of the
        // request.
        if (!r["id"].is_string() || r["id"].get<std::string>().size() > 32) {
          throw HttpError(400, "a region's id is a text of at most 32 bytes");
        }
        id = r["id"].get<std::string>();
      }
      request.regions.push_back({id, regionFrom(r, "region " + (id.empty() ? "without id" : id))});
    }
  }
  if (body.contains("histogram") && !body["histogram"].is_null()) {
    const json& h = body["histogram"];
    if (!h.is_object()) throw HttpError(400, "histogram must be an object");
    // Each member overrides one default of HistogramOptions, so {"bins": 64} alone leaves the
    // bounds as they were.
    if (h.contains("bins")) request.histogram.bins = wholeNumber(h, "bins", "histogram");
    if (h.contains("low")) request.histogram.low = number(h, "low", "histogram");
    if (h.contains("high")) request.histogram.high = number(h, "high", "histogram");
  }
  if (body.contains("percentiles") && !body["percentiles"].is_null()) {
    const json& list = body["percentiles"];
    // Only count and type are tested here. The values go to the library as they are, and
    // measureFrame turns its refusal into a 400.
    if (!list.is_array() || list.size() > 16) throw HttpError(400, "percentiles must be a list of at most 16 numbers");
    for (const json& p : list) {
      if (!p.is_number()) throw HttpError(400, "percentiles must be a list of at most 16 numbers");
      request.percentiles.push_back(p.get<double>());
    }
  }
  if (body.contains("isotherm") && !body["isotherm"].is_null()) {
    const json& band = body["isotherm"];
    if (!band.is_object()) throw HttpError(400, "isotherm must be an object");
    // Both bounds are set or number throws, so a band is never half given. measureFrame relies on
    // this: it tests isothermLow alone and then reads both.
    request.isothermLow = number(band, "low", "isotherm");
    request.isothermHigh = number(band, "high", "isotherm");
  }
  return request;
}

json measureFrame(const TemperatureFrame& frame, const MeasureRequest& request) {
  common::StatisticsRequest whole;
  whole.options.histogram = request.histogram;
  whole.options.percentiles = request.percentiles;
  // The histogram's bounds go in twice: within options for the library's calculation, and here for
  // statisticsJson, which receives the same request to write the answer.
  whole.histogramLow = request.histogram.low;
  whole.histogramHigh = request.histogram.high;
  const Result<Statistics> s = statistics(frame, whole.options);
  if (!s) throw HttpError(400, s.error().message);
  json answer;
  answer["frame"] = common::statisticsJson(*s, whole, common::Unit::Celsius);
  answer["ranges"] = rangesJson(frame, *s, request.percentiles);
  // Set first so that the key is present, as null, when no band was asked for.
  answer["isotherm"] = nullptr;
  if (request.isothermLow) {
    const Result<Isotherm> band = isotherm(frame, *request.isothermLow, *request.isothermHigh);
    if (!band) throw HttpError(400, band.error().message);
    answer["isotherm"] = {{"low", band->low}, {"high", band->high}, {"count", band->count}, {"mask", common::base64(band->mask)}};
  }
  // An explicit array makes a request without regions answer [] and not null.
  json regions = json::array();
  for (const MeasureRequest::Named& named : request.regions) regions.push_back(regionJson(frame, named));
  answer["regions"] = regions;
  return answer;
}

json storableJson(const RadiometricFile& file, const Parameters& used) {
  json list = json::array();
  const Parameters stored = file.storedParameters();
  for (const Parameter parameter : PARAMETER_ORDER) {
    // Values equal to the stored ones need no trial, so copyBytes runs once for each changed
    // parameter: with three changed, three times.
    if (sameBits(field(used, parameter), field(stored, parameter))) continue;
    // The library's own test: a copy whose block holds this one value.
    SaveOptions options;
    // Each trial starts again from the stored values and changes one, so a refusal can be put down
    // to that parameter. Trying all changes at once would not tell which one failed.
    options.parameters = stored;
    field(*options.parameters, parameter) = field(used, parameter);
    const Result<std::vector<uint8_t>> copy = file.copyBytes(options);
    // The copy's bytes are dropped; only the refusal matters. Errors of another kind say nothing
    // about whether this value fits, so they are not listed.
    if (copy || copy.error().kind != ErrorKind::NotStorable) continue;
    list.push_back({{"parameter", parameterName(parameter)}, {"message", copy.error().message}, {"stored", nullptr}});
  }
  return list;
}

}  // namespace irtemp::view
