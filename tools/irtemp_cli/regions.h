#pragma once

// The regions that stats measures and export marks: --rect, --ellipse and
// --polygon, each as often as wanted, taken in the order of the command
// line, read by the library's parseRegion and placed in the frame by its
// regionPixels (irtemp/measurement.hpp): the tool decides no pixel itself.

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include <irtemp/irtemp.hpp>
#include <irtemp/measurement.hpp>

namespace CLI {
class App;
}  // namespace CLI

namespace irtemp::cli {

// The definitions of the shapes, for the help texts.
extern const char* const REGION_DEFINITIONS;

// The region options as given, in command-line order.
struct RegionOptions {
  std::vector<std::pair<RegionKind, std::string>> given;
  std::string setPath;  // --regions-from FILE.json, "" when not given
};

// The regions of --regions-from: a measurement set (common/measurement_set.h)
// whose rectangles, ellipses, polygons and lines join options.given after
// those of the command line, in the set's order; its spots come back as
// pixels, or join the regions as rectangles of one pixel (spotsAsRegions:
// stats measures them as areas of their pixel). A set that cannot be read
// is named on standard error with its line and field, the files are
// measured without it, and bad says so (the command then ends with 1).
struct SetRegions {
  std::vector<std::pair<int, int>> spots;
  std::vector<std::string> spotText;  // "S1 100,50"
  bool bad = false;
};
SetRegions takeRegionsFrom(RegionOptions& options, bool spotsAsRegions);

// --rect, --ellipse and --polygon on command; what says what they are for
// ("measure" or "mark").
void addRegionOptions(CLI::App& command, RegionOptions& options, const std::string& what);

// One region of the command line, read and placed in the frame.
struct GivenRegion {
  RegionKind kind = RegionKind::Rect;
  std::string text;  // the coordinates as given
  Region region;
  RegionPixels pixels;

  // "--rect"
  std::string option() const;
  // "rect 10,20,30,40": the shape and the coordinates as given.
  std::string label() const;
};

// Every region given, read and placed in the frame. A region that the
// library refuses (its coordinates, or no pixel in the frame) ends the
// command with a usage error: the option and its text, then the library's
// reason and what it accepts.
std::vector<GivenRegion> givenRegions(const RegionOptions& options);

// The whole frame as a region of its own (the rectangle 0,0,160,120), for
// the commands that measure the frame when no region is given.
GivenRegion wholeFrameRegion();

// What a text report calls the region: "20 x 2 at 0, 0" for a rectangle,
// "ellipse 80,60,10,8" and "polygon 1,1,50,1,25,40" for the others.
std::string regionText(const GivenRegion& region);

// The region's extent in frame pixels: the first and last column and row
// that hold a pixel of it.
struct PixelBounds {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
PixelBounds regionBounds(const RegionPixels& pixels);

}  // namespace irtemp::cli
