#pragma once

#include <cstdint>
#include <vector>

// A false-colour picture of a temperature image in the "iron" palette:
// black and violet for the coldest, through red and orange to yellow and
// white for the hottest.
namespace irtemp_sample {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // R, G, B, row by row
};

// Renders width x height temperatures, mapping low ... high onto the
// palette (values outside are clamped), enlarged by scale in each direction
// with bilinear interpolation.
RgbImage renderFalseColour(const std::vector<float>& temps, int width, int height, float low, float high, int scale);

}  // namespace irtemp_sample
