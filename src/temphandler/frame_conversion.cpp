#include "temphandler/frame_conversion.h"

namespace irtemp {

bool convertFrame(const RadiometricCalculator& calculator, ConversionTable& table, const uint16_t* ad,
                  size_t count, FrameGeometry geometry, FrameTemperatures& out) {
  if (geometry.columns == 0 || geometry.rows == 0 || geometry.values() != count ||
      count / geometry.columns != geometry.rows) {
    out.geometry = FrameGeometry{0, 0};
    out.temps.clear();
    out.outcomes.clear();
    return false;
  }
  // A caller that converts frame after frame into the same record keeps its
  // buffers: resizing to the same size allocates nothing.
  out.geometry = geometry;
  out.temps.resize(count);
  out.outcomes.resize(count);
  table.convert(calculator, ad, count, out.temps.data(), out.outcomes.data());
  return true;
}

}  // namespace irtemp
