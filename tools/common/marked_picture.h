#pragma once

// The false-colour picture of a frame with its caption, colour bar, legend
// and marks, as `irtemp export ... .png` writes it and the viewer hands it
// out: one drawing of the same frame, whichever face asks.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <irtemp/irtemp.hpp>
#include <irtemp/measurement.hpp>

#include "common/false_colour.h"
#include "common/marks.h"
#include "common/units.h"

namespace irtemp::common {

// What the picture marks: with mark, each region's outline (labelled with
// its number and maximum, listed with its figures), each spot's box and
// cross hair, the hottest and the coldest pixel; an isotherm's band (in the
// unit) painted over the grey palette.
struct PictureMarks {
  struct Region {
    RegionPixels pixels;
    std::string label;  // "rect 10,20,30,40": the shape and its coordinates as given
    std::string name;   // on its mark and in the caption ("R1"); "" for its number
  };
  bool mark = false;
  std::vector<Region> regions;
  std::vector<PixelMark> spots;       // crossHair set; a label given leads the value on the mark
  std::vector<std::string> spotText;  // "100,30" as given
  std::optional<std::pair<double, double>> isotherm;
};

struct MarkedPictureRequest {
  std::string name;         // the caption's first line: the file (and frame)
  std::string captureTime;  // from the EXIF, "" without
  float emissivity = 0.95f;
  Unit unit = Unit::Celsius;
  const Palette* palette = nullptr;
  int pixelScale = 4;
  // The colour scale: the range given (rangeGiven), that of all frames of a
  // sequence (rangeOfAllFrames), or nothing for the frame's 1st to 99th
  // percentile.
  std::optional<ColourRange> range;
  bool rangeGiven = false;
  bool rangeOfAllFrames = false;
  PictureMarks marks;
};

// The picture of frame (its temperatures in the request's unit). What a
// user should know comes in warnings, a line each without a line end: a
// range given far from the frame's temperatures, a frame without a measured
// pixel. A refusal of the library (an isotherm it does not take) throws
// std::invalid_argument with its message.
RgbImage markedPicture(const TemperatureFrame& frame, const MarkedPictureRequest& request,
                       std::vector<std::string>& warnings);

// A temperature on a mark: one decimal.
std::string markValue(double value);

}  // namespace irtemp::common
