/*
 * Turns a row-by-row grid of temperatures into an enlarged RGB picture. Each output pixel is
 * mapped back into the source grid, where a temperature is interpolated, scaled to its place
 * between low and high, and replaced by the nearest palette colour.
 */
#include "false_colour.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace irtemp_sample {

namespace {

// Bilinear sample at (x, y) in source pixel coordinates, edges clamped.
double sample(const std::vector<float>& temps, int width, int height, double x, double y) {
  x = std::clamp(x, 0.0, width - 1.0);
  y = std::clamp(y, 0.0, height - 1.0);
  const int x0 = static_cast<int>(x);
  const int y0 = static_cast<int>(y);
  // In the last column or row the second neighbour is the first again, so no read goes past the
  // grid.
  const int x1 = std::min(x0 + 1, width - 1);
  const int y1 = std::min(y0 + 1, height - 1);
  const double fx = x - x0;
  const double fy = y - y0;
  auto at = [&](int px, int py) { return static_cast<double>(temps[static_cast<size_t>(py) * width + px]); };
  const double top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
  const double bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
  return top + (bottom - top) * fy;
}

// The nearest of the palette's colours to a place 0 ... 1 along the scale.
const irtemp::Rgb& colourAt(const irtemp::Palette& palette, double f) {
  const double clamped = std::clamp(f, 0.0, 1.0);
  // With 256 colours, 0.5 gives 127.5, which rounds to entry 128.
  return palette.colours[static_cast<size_t>(std::lround(clamped * (irtemp::PALETTE_SIZE - 1)))];
}

}  // namespace

RgbImage renderFalseColour(const std::vector<float>& temps, int width, int height, float low, float high, int scale,
                           const irtemp::Palette& palette) {
  RgbImage image;
  // Written as !(high > low) so that a NaN bound is refused too.
  if (width <= 0 || height <= 0 || scale <= 0 || temps.size() < static_cast<size_t>(width) * height || !(high > low)) {
    return image;
  }
  image.width = width * scale;
  image.height = height * scale;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Maps pixel centres to pixel centres: at scale 4, x = 2 reads source position 0.125, while
      // x = 0 gives -0.375, which sample clamps to 0.
      const double t = sample(temps, width, height, (x + 0.5) / scale - 0.5, (y + 0.5) / scale - 0.5);
      const irtemp::Rgb& c = colourAt(palette, (t - low) / (high - low));
      uint8_t* out = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 3];
      out[0] = c.r;
      out[1] = c.g;
      out[2] = c.b;
    }
  }
  return image;
}

}  // namespace irtemp_sample
