#include "temphandler/frame_conversion.h"

namespace irtemp {

bool convertFrame(const RadiometricCalculator& calculator, ConversionTable& table, const uint16_t* ad,
                  size_t count, FrameGeometry geometry, FrameTemperatures& out) {
  out = FrameTemperatures{};
  if (geometry.columns == 0 || geometry.rows == 0 || geometry.values() != count ||
      count / geometry.columns != geometry.rows) {
    return false;
  }
  out.geometry = geometry;
  out.temps.resize(count);
  out.outcomes.resize(count);
  for (size_t i = 0; i < count; ++i) out.temps[i] = table.temperature(calculator, ad[i], out.outcomes[i]);
  return true;
}

}  // namespace irtemp
