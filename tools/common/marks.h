#pragma once

// Marks on a false-colour picture (export --mark): the outlines of regions,
// spots and the hottest and coldest pixel, each labelled with its value.

#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>
#include <irtemp/measurement.hpp>

#include "common/false_colour.h"

namespace irtemp::common {

// A region's outline: the edges of its pixels that border on a pixel
// outside it (or on the frame's edge), drawn inside the region's own
// squares of pixelScale x pixelScale picture pixels, so that the outline
// shows exactly which pixels the region holds.
struct RegionMark {
  RegionPixels pixels;
  std::string label;
};

// A pixel: a box around its square; a spot also gets a cross hair's four
// arms.
struct PixelMark {
  int x = 0;
  int y = 0;
  bool crossHair = false;
  std::string label;
};

// The width of outlines and boxes in picture pixels at a scale.
int markLineWidth(int pixelScale);

// Draws the marks on the frame of image (laid out as layout says), then
// their labels: the panel's text on its background in a frame of the mark
// colour (the palette's mark colour), next to its mark and inside the frame.
void drawMarks(RgbImage& image, const FalseColourLayout& layout, const std::vector<RegionMark>& regions,
               const std::vector<PixelMark>& pixels, Rgb colour);

}  // namespace irtemp::common
