#pragma once

#include <cstddef>
#include <cstdint>

namespace irtemp {

constexpr int CURVE_MAX_POINTS = 60;

// A calibration curve: up to 60 points relating AD values to point
// temperatures, the AD range and three temperatures that stay with the
// calculator when a new curve is installed. Always copied whole.
struct CalibrationCurve {
  float temp0;         // carried and printed only
  float temp2;         // temperature of the reference difference
  float temp1;         // the shutter temperature
  uint16_t maxAD;      // pointAD[pointCount - 1]
  uint16_t minAD;      // pointAD[0]
  uint16_t reservedA;
  uint16_t pointCount;
  uint16_t reservedB;
  uint16_t pointAD[CURVE_MAX_POINTS];
  int16_t pointTemp[CURVE_MAX_POINTS];  // whole degrees C, point scale
};

static_assert(offsetof(CalibrationCurve, maxAD) == 12, "CalibrationCurve field order");
static_assert(offsetof(CalibrationCurve, pointAD) == 22, "CalibrationCurve field order");
static_assert(offsetof(CalibrationCurve, pointTemp) == 142, "CalibrationCurve field order");

// The two-point curve of a new calculator: AD 0 at 0 C, AD 65535 at 1000 C.
// The entries beyond the two points are cleared.
CalibrationCurve defaultCalibrationCurve();

// How many points a lookup may read. A stored count above the 60 entries of
// the arrays is cut to 60, so no lookup ever reads past them.
int usablePointCount(const CalibrationCurve& curve);

// A curve answers lookups when it has at least one point and neither its AD
// values nor its point temperatures descend. Repeated points are allowed
// (their zero-width segments are passed over). Any other curve is unusable:
// every lookup on it ends out of range instead of in a number.
bool isUsableCurve(const CalibrationCurve& curve);

}  // namespace irtemp
