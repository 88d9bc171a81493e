#include "irtemp_cli/frame_stats.h"

#include <cmath>

namespace irtemp::cli {

namespace {

template <typename Visit>
void forEachPixel(const FrameRect& rect, Visit visit) {
  for (size_t y = rect.y; y < rect.y + rect.height; ++y) {
    for (size_t x = rect.x; x < rect.x + rect.width; ++x) visit(x, y);
  }
}

}  // namespace

FrameStats computeFrameStats(const FrameTemperatures& frame, const FrameRect& rect) {
  FrameStats s;
  s.rect = rect;
  double sum = 0.0;
  forEachPixel(rect, [&](size_t x, size_t y) {
    const ConversionOutcome outcome = frame.outcomeAt(x, y);
    if (outcome != ConversionOutcome::Ok) {
      switch (outcome) {
        case ConversionOutcome::BelowCurve:
        case ConversionOutcome::BelowRange:
          ++s.belowCount;
          break;
        case ConversionOutcome::AboveCurve:
        case ConversionOutcome::AboveRange:
          ++s.aboveCount;
          break;
        // A frame conversion leaves no pixel NotYet, and Ok is measured
        // above; both are named for the compiler's switch check.
        case ConversionOutcome::NoBalance:
        case ConversionOutcome::NotYet:
        case ConversionOutcome::Ok:
          ++s.noBalanceCount;
          break;
      }
      return;
    }
    const float t = frame.at(x, y);
    if (s.measured == 0 || t < s.minimum.temp) s.minimum = {x, y, t};
    if (s.measured == 0 || t > s.maximum.temp) s.maximum = {x, y, t};
    sum += t;
    ++s.measured;
  });
  if (s.measured == 0) return s;

  // Two passes: the deviations are taken from the final mean, which keeps
  // the sum of squares free of cancellation.
  s.mean = sum / static_cast<double>(s.measured);
  double squares = 0.0;
  forEachPixel(rect, [&](size_t x, size_t y) {
    if (frame.outcomeAt(x, y) != ConversionOutcome::Ok) return;
    const double d = static_cast<double>(frame.at(x, y)) - s.mean;
    squares += d * d;
  });
  s.standardDeviation = std::sqrt(squares / static_cast<double>(s.measured));
  return s;
}

bool measuredRange(const FrameTemperatures& frame, float& low, float& high) {
  const FrameStats s = computeFrameStats(frame, wholeFrame(frame.geometry));
  if (s.measured == 0) return false;
  low = s.minimum.temp;
  high = s.maximum.temp;
  return true;
}

}  // namespace irtemp::cli
