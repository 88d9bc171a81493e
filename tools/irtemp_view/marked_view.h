#pragma once

// "View as PNG": the tool's marked picture of the frame shown (export
// --mark), drawn by the renderer that the tool uses, with the page's
// palette, range, isotherm, regions and spots.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

#include "irtemp_view/measure.h"

namespace irtemp::view {

struct MarkedViewRequest {
  const Palette* palette = nullptr;
  std::optional<ColourRange> range;  // nothing: the automatic range
  std::optional<std::pair<double, double>> isotherm;
  std::vector<MeasureRequest::Named> regions;
  struct Spot {
    std::string id;
    int x = 0;
    int y = 0;
  };
  std::vector<Spot> spots;
};

// From a JSON body {"palette": NAME, "range": {"low", "high"} or null,
// "isotherm": {"low", "high"} or null, "regions": [regions as /measure
// takes them, and spots {"kind": "spot", "id", "x", "y"}]} (parameters and
// frame are the request's as for /measure). HttpError 400 for another
// shape, a palette the library does not have, a spot outside the frame of
// width x height pixels.
MarkedViewRequest markedViewRequestFrom(const nlohmann::json& body, int width, int height);

// The PNG of the picture of frame (measured from file, which gives the
// parameters for the caption) named name. HttpError 400 for what the
// library refuses (an isotherm band, say), 500 when encoding fails.
std::vector<uint8_t> markedViewPng(const MarkedViewRequest& request, const RadiometricFile& file,
                                   const TemperatureFrame& frame, const std::string& name);

}  // namespace irtemp::view
