#pragma once

// The measurements of the page, made by the library's measurement
// functions (irtemp/measurement.hpp): statistics of areas and lines, line
// profiles, the whole frame's statistics and histogram, and the isotherm.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

namespace irtemp::view {

struct MeasureRequest {
  struct Named {
    std::string id;  // the page's name of the region ("R1")
    Region region;
  };
  std::vector<Named> regions;
  // The whole frame's histogram and percentiles.
  HistogramOptions histogram;
  std::vector<double> percentiles;
  // The isotherm's band, when one is asked for.
  std::optional<double> isothermLow;
  std::optional<double> isothermHigh;
};

// A region of a request: {"kind": "rect", "x", "y", "width", "height"},
// {"kind": "ellipse", "cx", "cy", "rx", "ry"}, {"kind": "line", "x1", "y1",
// "x2", "y2"} or {"kind": "polygon", "vertices": [[x, y], ...]}; what names
// it in a refusal (HttpError 400).
Region regionFrom(const nlohmann::json& r, const std::string& what);

// The request of a JSON body:
//   {"regions": [{"id": "R1", "kind": "rect", "x": 10, "y": 20, "width": 30, "height": 40},
//                {"id": "E1", "kind": "ellipse", "cx": 70, "cy": 47, "rx": 10.5, "ry": 7.5},
//                {"id": "L1", "kind": "line", "x1": 20, "y1": 100, "x2": 140, "y2": 70},
//                {"id": "P1", "kind": "polygon", "vertices": [[1, 1], [50, 1], [25, 40]]}],
//    "histogram": {"bins": 64, "low": 20, "high": 40}, "percentiles": [1, 99],
//    "isotherm": {"low": 30, "high": 40}}
// Every member may be left out. Throws HttpError (400) for a body of another
// shape: a kind it does not know, a coordinate that is no number, or one
// that must be whole and is not, more than MAX_REGIONS regions.
MeasureRequest measureRequestFrom(const nlohmann::json& body);

// The answer, in the keys of the tool's JSON (docs/json.md, temperatures
// in degrees Celsius):
//   {"frame": STATISTICS with "percentiles" and "histogram" as asked,
//    "ranges": {"automatic": {"low", "high"} or null, "extremes": ...},
//    "isotherm": {"low", "high", "count", "mask"} or null,
//    "regions": [{"id", "kind", "statistics": STATISTICS, "profile": PROFILE for a line}
//                or {"id", "kind", "error"}]}
// ranges are the colour ranges of the palette's rule: the automatic one
// and the lowest to the highest temperature (both widened as a range of one
// temperature is), null without a measured pixel. The mask is width *
// height bytes, 1 for a pixel in the band, in base64. A region that the
// library refuses (one outside the frame, say) carries its message instead
// of values. Throws HttpError (400) for histogram or isotherm values that
// the library refuses.
nlohmann::json measureFrame(const TemperatureFrame& frame, const MeasureRequest& request);

// The values of used that the file's parameter block cannot hold, as a
// copy with "write the parameters" would need to: [{"parameter", "message"
// (the library's refusal), "stored": null}], in the order of the record;
// empty when a copy can store them all.
nlohmann::json storableJson(const RadiometricFile& file, const Parameters& used);

}  // namespace irtemp::view
