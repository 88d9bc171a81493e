/*
 * Keeps a picture as one byte buffer that the constructor sizes and then paints with the
 * background through fillRect, which clips its rectangle to the picture and hands each pixel to
 * set.
 */
#include "irtemp_cli/rgb_image.h"

#include <algorithm>

namespace irtemp::cli {

RgbImage::RgbImage(int width, int height, Rgb background)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
  fillRect(0, 0, width, height, background);
}

// The caller keeps x and y inside the picture: unlike set, this does not check them.
Rgb RgbImage::at(int x, int y) const {
  const size_t o = offset(x, y);
  return {m_pixels[o], m_pixels[o + 1], m_pixels[o + 2]};
}

void RgbImage::set(int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  const size_t o = offset(x, y);
  m_pixels[o] = colour.r;
  m_pixels[o + 1] = colour.g;
  m_pixels[o + 2] = colour.b;
}

void RgbImage::fillRect(int x, int y, int width, int height, Rgb colour) {
  const int x0 = std::max(x, 0);
  const int y0 = std::max(y, 0);
  const int x1 = std::min(x + width, m_width);
  const int y1 = std::min(y + height, m_height);
  for (int yy = y0; yy < y1; ++yy) {
    for (int xx = x0; xx < x1; ++xx) set(xx, yy, colour);
  }
}

}  // namespace irtemp::cli
