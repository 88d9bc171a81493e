/*
 * Supplies the curve a new calculator starts with and checks that a curve has at least one usable
 * point and that its points never descend.
 */
#include "temphandler/calibration_curve.h"

#include <algorithm>

namespace irtemp {

CalibrationCurve defaultCalibrationCurve() {
  CalibrationCurve c{};
  c.temp0 = 30.0f;
  c.temp2 = 30.0f;
  c.temp1 = 30.0f;
  c.maxAD = 65535;
  c.minAD = 0;
  c.reservedA = 1000;
  c.pointCount = 2;
  c.reservedB = 30;
  c.pointAD[0] = 0;
  c.pointAD[1] = 65535;
  c.pointTemp[0] = 0;
  c.pointTemp[1] = 1000;
  return c;
}

int usablePointCount(const CalibrationCurve& curve) {
  return std::min<int>(curve.pointCount, CURVE_MAX_POINTS);
}

bool isUsableCurve(const CalibrationCurve& curve) {
  const int count = usablePointCount(curve);
  if (count < 1) return false;
  // Equal neighbours pass, and a single point passes without any comparison.
  for (int k = 0; k + 1 < count; ++k) {
    if (curve.pointAD[k] > curve.pointAD[k + 1]) return false;
    if (curve.pointTemp[k] > curve.pointTemp[k + 1]) return false;
  }
  return true;
}

}  // namespace irtemp
