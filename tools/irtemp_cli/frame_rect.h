#pragma once

#include <cstddef>
#include <string>

#include "temphandler/frame_conversion.h"

namespace irtemp::cli {

// A rectangle of pixels: columns x ... x + width - 1, rows y ... y + height - 1.
struct FrameRect {
  size_t x = 0;
  size_t y = 0;
  size_t width = 0;
  size_t height = 0;

  size_t pixels() const { return width * height; }
};

inline FrameRect wholeFrame(const FrameGeometry& geometry) { return {0, 0, geometry.columns, geometry.rows}; }

// "X,Y,W,H" with whole numbers, W and H at least 1, lying inside the frame.
// Throws CliError (usage error) otherwise.
FrameRect parseFrameRect(const std::string& text, const FrameGeometry& geometry);

// Throws CliError (usage error) unless pixel (x, y) lies inside the frame.
void requirePixelInFrame(long long x, long long y, const FrameGeometry& geometry);

}  // namespace irtemp::cli
