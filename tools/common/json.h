#pragma once

// The JSON of results, one vocabulary for the tool and the viewer: spot,
// statistics, regions, line profiles, the calibration curve and the
// measurement parameters. Every key is documented once, in docs/json.md.
// Temperatures are in the unit asked for (the key "unit" says which);
// numbers of the library's floats read back as the very same float.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>
#include <irtemp/measurement.hpp>

#include "common/exif.h"
#include "common/units.h"

namespace irtemp::common {

// A float for nlohmann::json, which holds numbers as doubles: the double of
// the float's shortest text, so that the JSON reads 0.95 (not
// 0.949999988079071) and parses back to the very same float. null for a
// value that is not finite.
nlohmann::json jsonFloat(float value);

// The count of pixels left out under an outcome (0 for Outcome::Measured).
// Reports list them in the order of ALL_OUTCOMES.
size_t leftOutCount(const LeftOut& leftOut, Outcome outcome);

// ---------------------------------------------------------------------------
// Parameters

// The six measurement parameters under the names of the options
// (emissivity, distance, ambient, humidity, reflected, offset).
nlohmann::json parametersJson(const Parameters& p);

// What the file is measured with: emissivity, distance and offset (which
// differ from the file's when the calculator refused those), and the
// transmittance of the air.
nlohmann::json inForceJson(const RadiometricFile& file);

// ---------------------------------------------------------------------------
// Spot

// One pixel's (or AD value's) conversion: ad, corrected_ad (with the
// shutter's shift), temperature (a placeholder as the library returns it, in
// no unit, when the outcome is not "measured"), outcome, unit.
nlohmann::json spotJson(uint16_t ad, uint16_t correctedAd, const Conversion& conversion, Unit unit);

// ---------------------------------------------------------------------------
// Regions and statistics

// A region's coordinates as numbers: {"x", "y", "width", "height"} of a
// rectangle, {"cx", "cy", "rx", "ry"} of an ellipse, {"vertices": [[x, y],
// ...]} of a polygon, {"x1", "y1", "x2", "y2"} of a line.
nlohmann::json regionCoordinatesJson(const Region& region);

// What a measurement asked for beyond the basic figures. options is what
// the library is given (degrees Celsius); the thresholds and histogram ends
// are also kept as given in the unit, so that the answer names them as the
// user wrote them (aboveText and belowText are their texts).
struct StatisticsRequest {
  StatisticsOptions options;
  std::vector<double> above;
  std::vector<double> below;
  std::vector<std::string> aboveText;
  std::vector<std::string> belowText;
  std::optional<double> histogramLow;
  std::optional<double> histogramHigh;
};

// The figures in the unit: pixels, cut, measured, left_out (by outcome), min
// and max ({"x", "y", "temperature"}), mean, stddev, median, unit, and
// percentiles, histogram, above and below when asked for. Temperatures are
// null without a measured pixel.
nlohmann::json statisticsJson(const Statistics& s, const StatisticsRequest& request, Unit unit);

// A pixel with its temperature in the unit, {"x", "y", "temperature"}, or
// null.
nlohmann::json pixelJson(const std::optional<PixelTemperature>& pixel, Unit unit);

// ---------------------------------------------------------------------------
// Line profiles

// {"line": {"x1", "y1", "x2", "y2"}, "unit", "points": [{"index", "x", "y",
// "distance", "temperature", "outcome"}]}, a temperature null where the
// pixel has no object temperature.
nlohmann::json profileJson(const LineRegion& line, const std::vector<ProfilePoint>& points, Unit unit);

// ---------------------------------------------------------------------------
// The calibration curve

// The curve as installed, with the part that the lookups use.
struct CurveSummary {
  CalibrationCurve curve;
  int usedPoints = 0;
  bool usable = false;
  int minPointTemp = 0;
  int maxPointTemp = 0;
  std::optional<float> lowest;   // the apparent temperature at minAD
  std::optional<float> highest;  // at maxAD
};
CurveSummary summarizeCurve(const RadiometricFile& file);

// point_count, effective_point_count, usable, min_ad, max_ad,
// min_point_temp, max_point_temp, min_apparent_temp, max_apparent_temp
// (degrees Celsius) and points [{"ad", "temperature"}] of the points used.
nlohmann::json curveJson(const CurveSummary& curve);

// ---------------------------------------------------------------------------
// The picture's EXIF

// date_time_original, date_time, make, model (as stored), and gps
// {"latitude", "longitude" (degrees, negative to the south and west),
// "altitude" (metres, or null)} or null.
nlohmann::json exifJson(const Exif& exif);

}  // namespace irtemp::common
