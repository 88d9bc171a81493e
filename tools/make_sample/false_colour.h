#pragma once

#include <cstdint>
#include <vector>

#include <irtemp/palette.hpp>

// A false-colour picture of a temperature image in one of the library's
// palettes, smoothly enlarged, for the picture in front of the sample's
// measurement data.
namespace irtemp_sample {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // R, G, B, row by row
};

// Renders width x height temperatures enlarged by scale in each direction
// with bilinear interpolation, mapping low ... high onto the palette's 256
// colours (temperatures beyond either end take the end's colour). Empty for
// sizes that make no picture or an empty range.
RgbImage renderFalseColour(const std::vector<float>& temps, int width, int height, float low, float high, int scale,
                           const irtemp::Palette& palette);

}  // namespace irtemp_sample
