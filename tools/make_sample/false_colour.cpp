#include "false_colour.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace irtemp_sample {

namespace {

struct Stop {
  double at;
  double r, g, b;
};

// The iron palette's key colours, linearly interpolated between.
const Stop IRON[] = {{0.00, 0, 0, 0},       {0.15, 32, 0, 96},     {0.35, 145, 0, 150}, {0.55, 225, 50, 40},
                     {0.75, 250, 150, 0},   {0.90, 255, 225, 70},  {1.00, 255, 255, 255}};

void paletteColour(double x, uint8_t* rgb) {
  x = std::clamp(x, 0.0, 1.0);
  size_t k = 0;
  while (k + 2 < sizeof IRON / sizeof IRON[0] && x > IRON[k + 1].at) ++k;
  const Stop& a = IRON[k];
  const Stop& b = IRON[k + 1];
  const double w = (x - a.at) / (b.at - a.at);
  rgb[0] = static_cast<uint8_t>(std::lround(a.r + (b.r - a.r) * w));
  rgb[1] = static_cast<uint8_t>(std::lround(a.g + (b.g - a.g) * w));
  rgb[2] = static_cast<uint8_t>(std::lround(a.b + (b.b - a.b) * w));
}

// Bilinear sample at (x, y) in source pixel coordinates, edges clamped.
double sample(const std::vector<float>& temps, int width, int height, double x, double y) {
  x = std::clamp(x, 0.0, width - 1.0);
  y = std::clamp(y, 0.0, height - 1.0);
  const int x0 = static_cast<int>(x);
  const int y0 = static_cast<int>(y);
  const int x1 = std::min(x0 + 1, width - 1);
  const int y1 = std::min(y0 + 1, height - 1);
  const double fx = x - x0;
  const double fy = y - y0;
  auto at = [&](int px, int py) { return static_cast<double>(temps[static_cast<size_t>(py) * width + px]); };
  const double top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
  const double bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
  return top + (bottom - top) * fy;
}

}  // namespace

RgbImage renderFalseColour(const std::vector<float>& temps, int width, int height, float low, float high, int scale) {
  RgbImage image;
  if (width <= 0 || height <= 0 || scale <= 0 || temps.size() < static_cast<size_t>(width) * height || !(high > low)) {
    return image;
  }
  image.width = width * scale;
  image.height = height * scale;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const double t = sample(temps, width, height, (x + 0.5) / scale - 0.5, (y + 0.5) / scale - 0.5);
      paletteColour((t - low) / (high - low), &image.pixels[(static_cast<size_t>(y) * image.width + x) * 3]);
    }
  }
  return image;
}

}  // namespace irtemp_sample
