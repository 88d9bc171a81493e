/*
 * Walks a rectangle of a frame twice: the first pass finds the extremes, sum and counts of the
 * Measured pixels, the second sums squared distances from the finished mean.
 */
#include "frame_stats.h"

#include <cmath>

namespace irtemp_python {

FrameStatistics frameStatistics(const irtemp::TemperatureFrame& frame, const Rect& rect) {
  FrameStatistics s;
  s.rect = rect;
  double sum = 0.0;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      if (frame.outcomeAt(x, y) != irtemp::Outcome::Measured) {
        ++s.leftOut;
        continue;
      }
      const float t = frame.at(x, y);
      // The count test lets the first measured pixel replace the initial 0, so a minimum of 12 is
      // not hidden by it.
      if (s.count == 0 || t < s.min) {
        s.min = t;
        s.minX = x;
        s.minY = y;
      }
      if (s.count == 0 || t > s.max) {
        s.max = t;
        s.maxX = x;
        s.maxY = y;
      }
      sum += static_cast<double>(t);
      ++s.count;
    }
  }
  // Leaves before dividing by zero; mean and std stay 0.
  if (s.count == 0) return s;
  s.mean = sum / static_cast<double>(s.count);
  double squares = 0.0;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      if (frame.outcomeAt(x, y) != irtemp::Outcome::Measured) continue;
      const double d = static_cast<double>(frame.at(x, y)) - s.mean;
      squares += d * d;
    }
  }
  s.std = std::sqrt(squares / static_cast<double>(s.count));
  return s;
}

}  // namespace irtemp_python
