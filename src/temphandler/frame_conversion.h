#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <irtemp/format.hpp>

#include "temphandler/conversion_table.h"

namespace irtemp {

// A frame's layout: columns x rows values, row by row from the top.
struct FrameGeometry {
  size_t columns = FRAME_WIDTH;
  size_t rows = FRAME_HEIGHT;
  size_t values() const { return columns * rows; }
};

// Object temperatures of a whole frame, each the temp field of tempFromAD of
// its pixel, with the outcome of every pixel.
struct FrameTemperatures {
  FrameGeometry geometry;
  std::vector<float> temps;
  std::vector<ConversionOutcome> outcomes;

  size_t index(size_t x, size_t y) const { return y * geometry.columns + x; }
  float at(size_t x, size_t y) const { return temps[index(x, y)]; }
  ConversionOutcome outcomeAt(size_t x, size_t y) const { return outcomes[index(x, y)]; }
};

// Converts count AD values through the table. A frame prints no trace lines:
// its out-of-range pixels are told by their outcomes. Returns false, leaving
// out empty, when the geometry does not hold exactly count values.
bool convertFrame(const RadiometricCalculator& calculator, ConversionTable& table, const uint16_t* ad,
                  size_t count, FrameGeometry geometry, FrameTemperatures& out);

}  // namespace irtemp
