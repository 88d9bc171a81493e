#pragma once

#include <cstdint>
#include <utility>

namespace irtemp {

// Transmittance of the air between camera and object, from the ambient
// temperature, the relative humidity and the distance. Two stages: the
// water vapour along the path (saturation density x humidity x distance)
// through one table, the path length in kilometres through another; the
// transmittance is the product. Stateless: everything comes from the
// arguments and the constant tables.
class TransmissionModel {
 public:
  float compute(float ambient, float humidity, int32_t distance) const;
  double interpolateWater(float x) const;
  double interpolateDistance(float x) const;
  std::pair<int, int> findBracket(float x) const;
  double breakpointAt(int index) const;

  static const double transmittanceBreakpoints[11];
  static const double waterTransmittanceTable[11];
  static const double distanceTransmittanceTable[11];
  static const double saturationVapourTable[99];  // g/m^3, row i is i - 49 C

 private:
  double interpolate(const double* table, float x) const;
};

}  // namespace irtemp
