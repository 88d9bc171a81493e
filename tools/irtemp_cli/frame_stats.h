#pragma once

#include <cstddef>

#include "irtemp_cli/frame_rect.h"
#include "temphandler/frame_conversion.h"

namespace irtemp::cli {

struct PixelTemperature {
  size_t x = 0;
  size_t y = 0;
  float temp = 0.0f;
};

// Statistics of the object temperature over a rectangle. Only pixels whose
// conversion ended "OK" are measured; the others are counted by status and
// left out.
struct FrameStats {
  FrameRect rect;
  size_t measured = 0;
  size_t belowCount = 0;    // status "L": below the curve or below the measuring range
  size_t aboveCount = 0;    // status "H"
  size_t noBalanceCount = 0;  // status "E"
  // The rest hold values only when measured > 0. Of equal extremes the
  // first in reading order (row by row from the top left) is given.
  PixelTemperature minimum;
  PixelTemperature maximum;
  double mean = 0.0;
  // Population standard deviation: the mean squared deviation from the
  // mean over the measured pixels, square-rooted.
  double standardDeviation = 0.0;

  size_t leftOut() const { return belowCount + aboveCount + noBalanceCount; }
};

// rect must lie inside the frame.
FrameStats computeFrameStats(const FrameTemperatures& frame, const FrameRect& rect);

// The smallest and largest measured temperature of the frame, or false when
// no pixel was measured.
bool measuredRange(const FrameTemperatures& frame, float& low, float& high);

}  // namespace irtemp::cli
