#include "irtemp_cli/measurement.h"

#include <cmath>

namespace irtemp::cli {

namespace {

template <typename Visit>
void forEachPixel(const FrameRect& rect, Visit visit) {
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) visit(x, y);
  }
}

}  // namespace

FrameStats computeFrameStats(const TemperatureFrame& frame, const FrameRect& rect) {
  FrameStats s;
  s.rect = rect;
  double sum = 0.0;
  size_t measured = 0;
  forEachPixel(rect, [&](int x, int y) {
    const Outcome outcome = frame.outcomeAt(x, y);
    ++s.byOutcome[static_cast<size_t>(outcome)];
    if (outcome != Outcome::Measured) return;
    const float t = frame.at(x, y);
    if (measured == 0 || t < s.minimum.temp) s.minimum = {x, y, t};
    if (measured == 0 || t > s.maximum.temp) s.maximum = {x, y, t};
    sum += t;
    ++measured;
  });
  if (measured == 0) return s;

  // Two passes: the deviations are taken from the final mean, which keeps
  // the sum of squares free of cancellation.
  s.mean = sum / static_cast<double>(measured);
  double squares = 0.0;
  forEachPixel(rect, [&](int x, int y) {
    if (frame.outcomeAt(x, y) != Outcome::Measured) return;
    const double d = static_cast<double>(frame.at(x, y)) - s.mean;
    squares += d * d;
  });
  s.standardDeviation = std::sqrt(squares / static_cast<double>(measured));
  return s;
}

bool measuredRange(const TemperatureFrame& frame, float& low, float& high) {
  const FrameStats s = computeFrameStats(frame, FrameRect{0, 0, frame.width, frame.height});
  if (s.measured() == 0) return false;
  low = s.minimum.temp;
  high = s.maximum.temp;
  return true;
}

}  // namespace irtemp::cli
