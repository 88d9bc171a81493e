/*
 * Reads a measurement request from JSON, runs it on a frame and gives the results back as JSON.
 * measureRequestFrom checks form only, such as types, list lengths and whole numbers, and throws
 * HttpError 400 at the first fault; whether the values make sense is left to the library calls in
 * measureFrame. There, a failure that concerns the whole frame or the isotherm ends the request
 * with 400, while one in a region is noted in that region's result and the others are still
 * measured. Values that do not exist are sent as null.
 */
#include "irtemp_view/measure.h"

#include <climits>
#include <cmath>

#include "irtemp_view/requests.h"

namespace irtemp::view {

namespace {

using nlohmann::json;

// what names the part of the request, so that the message reads like "histogram: low must be a
// number". A missing key and a wrong type give the same answer.
double number(const json& object, const char* key, const std::string& what) {
  if (!object.contains(key) || !object[key].is_number()) throw HttpError(400, what + ": " + key + " must be a number");
  const double v = object[key].get<double>();
  if (!std::isfinite(v)) throw HttpError(400, what + ": " + key + " must be finite");
  return v;
}

int wholeNumber(const json& object, const char* key, const std::string& what) {
  const double v = number(object, key, what);
  // The range is tested before the cast, because converting a double that does not fit an int is
  // undefined. 3.0 passes as 3, while 3.5 is refused.
  if (v != std::floor(v) || v < INT_MIN || v > INT_MAX) throw HttpError(400, what + ": " + key + " must be a whole number");
  return static_cast<int>(v);
}

// Only rectangles and lines need whole pixel numbers; ellipses and polygons take fractions.
// Whether the shape suits the frame is not judged here: if statistics() refuses it, the region's
// result carries the error.
Region regionFrom(const json& r, const std::string& what) {
  if (!r.contains("kind") || !r["kind"].is_string()) throw HttpError(400, what + ": give its kind");
  const std::string kind = r["kind"].get<std::string>();
  if (kind == "rect") {
    // Braces evaluate their values from left to right, so the first bad field is the one reported.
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
    // Tested before any vertex is copied, so a longer list costs no further work.
    if (vertices.size() > static_cast<size_t>(POLYGON_MAX_VERTICES)) {
      throw HttpError(400, what + ": at most " + std::to_string(POLYGON_MAX_VERTICES) + " vertices");
    }
    PolygonRegion polygon;
    for (const json& v : vertices) {
      // The size is tested before the elements are read, as indexing a constant json array does
      // not check its bounds.
      if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        throw HttpError(400, what + ": each vertex is [x, y]");
      }
      polygon.vertices.push_back({v[0].get<double>(), v[1].get<double>()});
    }
    return polygon;
  }
  // The unknown kind is quoted back, cut to 32 bytes to keep the message short.
  throw HttpError(400, what + ": unknown kind '" + kind.substr(0, 32) + "' (rect, ellipse, line or polygon)");
}

// Null when there is no such pixel, so the key is present either way.
json pixelJson(const std::optional<PixelTemperature>& p) {
  if (!p) return nullptr;
  return {{"x", p->x}, {"y", p->y}, {"temp", p->temp}};
}

// Both branches are made json by hand, since a double and a null have no common type.
json optionalJson(const std::optional<double>& v) { return v ? json(*v) : json(nullptr); }

json percentilesJson(const std::vector<Percentile>& percentiles) {
  json list = json::array();
  for (const Percentile& p : percentiles) list.push_back({{"percent", p.percent}, {"value", optionalJson(p.value)}});
  return list;
}

// The keys within leftOut are the library's texts for the outcomes, so a change of outcomeText
// changes the answer's format too.
json statisticsJson(const Statistics& s) {
  return {{"pixels", s.pixels},
          {"cut", s.cut},
          {"measured", s.measured},
          {"leftOut",
           {{outcomeText(Outcome::BelowCurve), s.leftOut.belowCurve},
            {outcomeText(Outcome::AboveCurve), s.leftOut.aboveCurve},
            {outcomeText(Outcome::NoObjectTemperature), s.leftOut.noObjectTemperature}}},
          {"min", pixelJson(s.minimum)},
          {"max", pixelJson(s.maximum)},
          {"mean", optionalJson(s.mean)},
          {"stddev", optionalJson(s.standardDeviation)},
          {"median", optionalJson(s.median)},
          {"percentiles", percentilesJson(s.percentiles)}};
}

std::string base64(const std::vector<uint8_t>& bytes) {
  static const char* const DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Every started group of three bytes takes four digits: 4 bytes give (4 + 2) / 3 * 4 = 8.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Joins up to three bytes into 24 bits, with zeros for those beyond the end, then cuts them
    // into four digits of six bits. The single byte 0xFF gives 0xFF0000, the digits 63 and 48, and
    // so "/w==".
    const uint32_t n = (static_cast<uint32_t>(bytes[i]) << 16) |
                       (i + 1 < bytes.size() ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0) |
                       (i + 2 < bytes.size() ? static_cast<uint32_t>(bytes[i + 2]) : 0);
    text += DIGITS[(n >> 18) & 63];
    text += DIGITS[(n >> 12) & 63];
    text += i + 1 < bytes.size() ? DIGITS[(n >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? DIGITS[n & 63] : '=';
  }
  return text;
}

}  // namespace

// Each part is optional: a member that is absent or null leaves the default in the request. One
// that is present must be well formed, or the whole request is refused.
MeasureRequest measureRequestFrom(const json& body) {
  MeasureRequest request;
  if (body.contains("regions") && !body["regions"].is_null()) {
    const json& regions = body["regions"];
    if (!regions.is_array()) throw HttpError(400, "regions must be a list");
    // The list's length is tested before any region is read.
    if (regions.size() > MAX_REGIONS) throw HttpError(400, "at most " + std::to_string(MAX_REGIONS) + " regions");
    for (const json& r : regions) {
      if (!r.is_object()) throw HttpError(400, "each region is an object");
      std::string id;
      if (r.contains("id")) {
        // The limit is in bytes of UTF-8, not in characters. An id may be missing or repeated; it
        // is only handed back with the result.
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
    // The three are independent, so a request may fix one end of the range and leave the rest to
    // the defaults.
    if (h.contains("bins")) request.histogram.bins = wholeNumber(h, "bins", "histogram");
    if (h.contains("low")) request.histogram.low = number(h, "low", "histogram");
    if (h.contains("high")) request.histogram.high = number(h, "high", "histogram");
  }
  if (body.contains("percentiles") && !body["percentiles"].is_null()) {
    const json& list = body["percentiles"];
    if (!list.is_array() || list.size() > 16) throw HttpError(400, "percentiles must be a list of at most 16 numbers");
    for (const json& p : list) {
      if (!p.is_number()) throw HttpError(400, "percentiles must be a list of at most 16 numbers");
      // The range is not checked here; a percentile that statistics() refuses ends in a 400 from
      // measureFrame.
      request.percentiles.push_back(p.get<double>());
    }
  }
  if (body.contains("isotherm") && !body["isotherm"].is_null()) {
    const json& band = body["isotherm"];
    if (!band.is_object()) throw HttpError(400, "isotherm must be an object");
    // Both ends are required: number() throws when either is missing. measureFrame relies on this,
    // as it tests only the low end before it uses both.
    request.isothermLow = number(band, "low", "isotherm");
    request.isothermHigh = number(band, "high", "isotherm");
  }
  return request;
}

// The whole frame comes first, then the isotherm, then the regions in the order of the request.
json measureFrame(const TemperatureFrame& frame, const MeasureRequest& request) {
  StatisticsOptions wholeOptions;
  wholeOptions.histogram = request.histogram;
  wholeOptions.percentiles = request.percentiles;
  // The requested histogram and percentiles are computed in this one call; options that the
  // library refuses fail the entire request.
  const Result<Statistics> whole = statistics(frame, wholeOptions);
  if (!whole) throw HttpError(400, whole.error().message);
  json answer;
  answer["frame"] = statisticsJson(*whole);
  if (whole->histogram) {
    const Histogram& h = *whole->histogram;
    answer["histogram"] = {{"low", h.low},       {"high", h.high},
                           {"edges", h.edges},   {"counts", h.counts},
                           {"belowRange", h.belowRange}, {"aboveRange", h.aboveRange}};
  } else {
    // The key is sent even without a histogram, and so is "isotherm" when no band was asked for.
    answer["histogram"] = nullptr;
  }

  answer["isotherm"] = nullptr;
  if (request.isothermLow) {
    const Result<Isotherm> band = isotherm(frame, *request.isothermLow, *request.isothermHigh);
    if (!band) throw HttpError(400, band.error().message);
    // The mask is raw bytes, which a JSON text cannot carry, hence base64.
    answer["isotherm"] = {{"low", band->low}, {"high", band->high}, {"count", band->count}, {"mask", base64(band->mask)}};
  }

  json regions = json::array();
  for (const MeasureRequest::Named& named : request.regions) {
    const RegionKind kind = regionKind(named.region);
    json r = {{"id", named.id}, {"kind", regionKindName(kind)}};
    // Called without options: the request's histogram and percentiles apply to the whole frame
    // only.
    const Result<Statistics> s = statistics(frame, named.region);
    if (!s) {
      // Such a region has its id, kind and error but no statistics, and keeps its place in the
      // list.
      r["error"] = s.error().message;
      regions.push_back(r);
      continue;
    }
    r["statistics"] = statisticsJson(*s);
    if (kind == RegionKind::Line) {
      // A region of kind Line holds a LineRegion, so std::get does not throw here.
      const Result<std::vector<ProfilePoint>> profile = lineProfile(frame, std::get<LineRegion>(named.region));
      if (profile) {
        json points = json::array();
        for (const ProfilePoint& p : *profile) {
          // The outcome goes out as its number here, unlike in leftOut, where texts serve as keys.
          // The enum's numeric values are thus part of the answer's format.
          points.push_back({{"index", p.index},
                            {"x", p.x},
                            {"y", p.y},
                            {"distance", p.distance},
                            {"temp", p.temp},
                            {"outcome", static_cast<int>(p.outcome)}});
        }
        r["profile"] = points;
      } else {
        // The statistics above stay in the result, so a line can carry both them and an error.
        r["error"] = profile.error().message;
      }
    }
    regions.push_back(r);
  }
  answer["regions"] = regions;
  return answer;
}

}  // namespace irtemp::view
