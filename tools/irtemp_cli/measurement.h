#pragma once

// Statistics of the object temperatures of a frame over a rectangle.

#include <array>
#include <cstddef>

#include <irtemp/irtemp.hpp>

#include "irtemp_cli/command_line.h"

namespace irtemp::cli {

struct PixelTemperature {
  int x = 0;
  int y = 0;
  float temp = 0.0f;
};

// Only pixels whose conversion ended Measured are measured; the others are
// counted by their outcome and left out.
struct FrameStats {
  FrameRect rect;
  std::array<size_t, 4> byOutcome{};  // indexed by the value of Outcome
  // The rest hold values only when measured() > 0. Of equal extremes the
  // first in reading order (row by row from the top left) is given.
  PixelTemperature minimum;
  PixelTemperature maximum;
  double mean = 0.0;
  // Population standard deviation: the mean squared deviation from the
  // mean over the measured pixels, square-rooted.
  double standardDeviation = 0.0;

  size_t count(Outcome outcome) const { return byOutcome[static_cast<size_t>(outcome)]; }
  size_t measured() const { return count(Outcome::Measured); }
  size_t leftOut() const { return rect.pixels() - measured(); }
};

// rect must lie inside the frame.
FrameStats computeFrameStats(const TemperatureFrame& frame, const FrameRect& rect);

// The smallest and largest measured temperature of the frame, or false when
// no pixel was measured.
bool measuredRange(const TemperatureFrame& frame, float& low, float& high);

}  // namespace irtemp::cli
