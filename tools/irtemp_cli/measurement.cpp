#include "irtemp_cli/measurement.h"

namespace irtemp::cli {

Statistics frameStatistics(const TemperatureFrame& frame, const FrameRect& rect) {
  Result<Statistics> s = statistics(frame, Region(RectRegion{rect.x, rect.y, rect.width, rect.height}));
  if (!s) failUsage(s.error().message);
  return std::move(s).value();
}

}  // namespace irtemp::cli
