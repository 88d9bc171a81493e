/*
 * Turns a JSON description of a view (palette, range, isotherm, regions) into a checked request,
 * then draws a temperature frame with it as a PNG. markedViewRequestFrom() comes first and needs
 * the size of the frame that will be drawn, because spots are checked against that size there and
 * not again in markedViewPng(). The pixels of a region are worked out only when drawing, so a
 * region can still be refused at that step. Refused input ends in an HttpError 400, a failed
 * encoding in a 500.
 */
#include "irtemp_view/marked_view.h"

#include <cmath>

#include "common/marked_picture.h"
#include "common/measurement_set.h"
#include "common/png.h"
#include "irtemp_view/requests.h"

namespace irtemp::view {

namespace {

using nlohmann::json;

// Reads a band whose ends must differ: 20 to 20 is refused just as 30 to 20 is. The text in what
// names the member in the message.
std::pair<double, double> bandOf(const json& band, const char* what) {
  if (!band.is_object() || !band.contains("low") || !band.contains("high") || !band["low"].is_number() ||
      !band["high"].is_number()) {
    throw HttpError(400, std::string(what) + " is {\"low\": number, \"high\": number} or null");
  }
  const double low = band["low"].get<double>();
  const double high = band["high"].get<double>();
  if (!std::isfinite(low) || !std::isfinite(high) || !(low < high)) {
    throw HttpError(400, std::string(what) + ": give two finite numbers, the first below the second");
  }
  return {low, high};
}

MarkedViewRequest::Spot spotFrom(const json& r, int width, int height) {
  MarkedViewRequest::Spot spot;
  if (r.contains("id") && r["id"].is_string()) spot.id = r["id"].get<std::string>().substr(0, 32);
  // The JSON library holds 12.0 as a floating-point number, so it is refused here although its
  // value is whole.
  const bool whole = r.contains("x") && r.contains("y") && r["x"].is_number_integer() && r["y"].is_number_integer();
  if (!whole) throw HttpError(400, "spot " + spot.id + ": x and y must be whole numbers");
  // Read as long long so that 4294967296 is refused as outside the frame; narrowed to int first,
  // it could become 0 and pass.
  const long long x = r["x"].get<long long>();
  const long long y = r["y"].get<long long>();
  if (x < 0 || y < 0 || x >= width || y >= height) throw HttpError(400, "spot " + spot.id + " lies outside the frame");
  spot.x = static_cast<int>(x);
  spot.y = static_cast<int>(y);
  return spot;
}

}  // namespace

MarkedViewRequest markedViewRequestFrom(const json& body, int width, int height) {
  MarkedViewRequest request;
  // A palette that is missing or not a string falls back to iron, while a string that names no
  // palette is refused.
  const std::string name = body.contains("palette") && body["palette"].is_string() ? body["palette"].get<std::string>()
                                                                                    : std::string("iron");
  request.palette = findPalette(name);
  if (request.palette == nullptr) throw HttpError(400, "no palette '" + name.substr(0, 32) + "'");
  if (body.contains("range") && !body["range"].is_null()) {
    const std::pair<double, double> r = bandOf(body["range"], "range");
    request.range = ColourRange{static_cast<float>(r.first), static_cast<float>(r.second)};
  }
  if (body.contains("isotherm") && !body["isotherm"].is_null()) request.isotherm = bandOf(body["isotherm"], "isotherm");
  if (body.contains("regions") && !body["regions"].is_null()) {
    const json& regions = body["regions"];
    // Spots come in the same list, so they count towards MAX_REGIONS too.
    if (!regions.is_array() || regions.size() > MAX_REGIONS) {
      throw HttpError(400, "regions must be a list of at most " + std::to_string(MAX_REGIONS));
    }
    for (const json& r : regions) {
      if (!r.is_object()) throw HttpError(400, "each region is an object");
      if (r.contains("kind") && r["kind"] == "spot") {
        request.spots.push_back(spotFrom(r, width, height));
        continue;
      }
      const std::string id = r.contains("id") && r["id"].is_string() ? r["id"].get<std::string>().substr(0, 32) : "";
      request.regions.push_back({id, regionFrom(r, "region " + id)});
    }
  }
  return request;
}

std::vector<uint8_t> markedViewPng(const MarkedViewRequest& request, const RadiometricFile& file,
                                   const TemperatureFrame& frame, const std::string& name) {
  common::PictureMarks marks;
  marks.mark = true;
  marks.isotherm = request.isotherm;
  for (const MeasureRequest::Named& named : request.regions) {
    Result<RegionPixels> pixels = regionPixels(named.region);
    if (!pixels) throw HttpError(400, "region " + named.id + ": " + pixels.error().message);
    // A region without an id is numbered by its place among the regions, spots not counted: the
    // second one gets 2.
    const std::string number = named.id.empty() ? std::to_string(marks.regions.size() + 1) : named.id;
    marks.regions.push_back({std::move(pixels).value(),
                             std::string(regionKindName(regionKind(named.region))) + " " +
                                 common::coordinatesText(named.region),
                             number});
  }
  for (const MarkedViewRequest::Spot& s : request.spots) {
    marks.spots.push_back({s.x, s.y, true, s.id});
    // Added in step with spots, one text for each: a spot named A at 12,34 reads "A 12,34", an
    // unnamed one "12,34".
    marks.spotText.push_back((s.id.empty() ? "" : s.id + " ") + std::to_string(s.x) + "," + std::to_string(s.y));
  }
  common::MarkedPictureRequest picture;
  picture.name = name;
  picture.emissivity = file.parameters().emissivity;
  // An isotherm is shown over its own palette, as the tool shows it.
  picture.palette = request.isotherm ? &isothermPalette() : request.palette;
  if (request.range) picture.range = ColourRange{request.range->low, request.range->high};
  picture.rangeGiven = request.range.has_value();
  picture.marks = std::move(marks);
  std::vector<std::string> warnings;
  common::RgbImage image{1, 1, Rgb{0, 0, 0}};
  try {
    image = common::markedPicture(frame, picture, warnings);
  } catch (const std::invalid_argument& e) {
    throw HttpError(400, e.what());
  }
  std::string error;
  std::vector<uint8_t> png = common::encodeRgbPng(image.data(), image.width(), image.height(), error);
  // An empty result is taken as the encoder's failure, with the reason in error.
  if (png.empty()) throw HttpError(500, "the picture cannot be encoded: " + error);
  return png;
}

}  // namespace irtemp::view
