#pragma once

// The marked false-colour picture of a frame: the picture of export --mark
// and of a report's page, drawn by one renderer so that both show the same
// pixels, colours, marks and caption.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <irtemp/irtemp.hpp>
#include <irtemp/measurement.hpp>

#include "common/exif.h"
#include "common/false_colour.h"
#include "common/marks.h"
#include "common/units.h"

namespace irtemp::common {

// A region to mark: its pixels in the frame, and what the caption calls it
// ("rect 10,20,30,40": the shape and its coordinates as given).
struct MarkedRegion {
  RegionPixels pixels;
  std::string label;
};

// What the picture shows besides the frame's colours.
struct PictureMarks {
  bool mark = false;
  std::vector<MarkedRegion> regions;
  // A region's name on its mark and in the caption; "1", "2", ... when
  // there are fewer names than regions.
  std::vector<std::string> regionNames;
  std::vector<PixelMark> spots;
  std::vector<std::string> spotText;
  std::optional<std::pair<double, double>> isotherm;  // in the unit
};

struct MarkedPictureRequest {
  std::string path;  // the input, for warnings
  std::string name;  // the caption's first line
  const RadiometricFile* file = nullptr;
  const std::optional<Exif>* exif = nullptr;
  const TemperatureFrame* frame = nullptr;  // in the unit
  Unit unit = Unit::Celsius;
  const Palette* palette = nullptr;
  int pixelScale = 4;
  std::optional<TemperatureRange> range;  // nothing: the frame's 1st to 99th percentile
  bool rangeGiven = false;
  bool rangeOfAllFrames = false;
  const PictureMarks* marks = nullptr;
};

// The picture; warnings (a range far from the frame's temperatures, a frame
// without an object temperature) are appended to warnings as whole lines.
// A refusal of the library throws PictureError.
RgbImage renderMarkedPicture(const MarkedPictureRequest& request, std::string& warnings);

// A temperature on a mark and in a caption: one decimal.
std::string markValue(double value);

}  // namespace irtemp::common
