#pragma once

#include <vector>

#include <irtemp/measurement.hpp>

namespace irtemp::measure {

// The refusals of a region that need no frame: sizes, radii, counts of
// vertices, coordinates that are not finite or beyond the polygon limit.
// Error{} when the region is acceptable; the message gives the reason alone
// ("the radii RX and RY must be greater than 0"), for the caller to say
// which region.
Error checkShape(const Region& region);

// "rectangle 10,20,30,40", "ellipse 80.5,60,12,8.25", "polygon with 5
// vertices", "line 10,20 150,20": how a refusal names the region.
std::string regionText(const Region& region);

struct LinePixel {
  int x = 0;
  int y = 0;
};
// The pixels of the Bresenham line in drawing order (the header gives the
// algorithm). Error when a point lies outside the frame.
Result<std::vector<LinePixel>> linePixels(const LineRegion& line, int width, int height);

}  // namespace irtemp::measure
