#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "irtemp_cli/palette.h"

namespace irtemp::cli {

// An 8-bit RGB picture, row by row from the top, three bytes per pixel.
class RgbImage {
 public:
  RgbImage(int width, int height, Rgb background);

  int width() const { return m_width; }
  int height() const { return m_height; }
  const uint8_t* data() const { return m_pixels.data(); }

  Rgb at(int x, int y) const;
  void set(int x, int y, Rgb colour);
  // Fills the part of the rectangle that lies inside the picture.
  void fillRect(int x, int y, int width, int height, Rgb colour);

 private:
  size_t offset(int x, int y) const { return (static_cast<size_t>(y) * m_width + static_cast<size_t>(x)) * 3; }

  int m_width;
  int m_height;
  std::vector<uint8_t> m_pixels;
};

}  // namespace irtemp::cli
