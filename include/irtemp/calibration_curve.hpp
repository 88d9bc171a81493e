// irtemp/calibration_curve.hpp: the detector's calibration curve as a
// radiometric file stores it and the calculator holds it.
#ifndef IRTEMP_CALIBRATION_CURVE_HPP
#define IRTEMP_CALIBRATION_CURVE_HPP

#include <cstdint>

#include "irtemp/format.hpp"

namespace irtemp {

// Up to 60 points relating AD values to point temperatures (whole degrees C
// of an emitter of emissivity 0.95 in surroundings at 25 C), the AD range,
// and three temperatures that stay with the calculator when a new curve is
// installed. A file stores pointCount, reservedB and the two arrays; the
// calculator derives minAD and maxAD. Always copied whole.
//
// A curve whose AD values or point temperatures descend, or that has no
// points, is unusable: every conversion on it ends below or above the curve.
// A stored count above 60 is read as 60.
struct CalibrationCurve {
  float temp0;         // carried and printed only
  float temp2;         // temperature of the reference difference
  float temp1;         // the shutter temperature
  uint16_t maxAD;      // pointAD[pointCount - 1]
  uint16_t minAD;      // pointAD[0]
  uint16_t reservedA;  // stored, not interpreted
  uint16_t pointCount;  // points in use, 0 ... CURVE_MAX_POINTS
  uint16_t reservedB;  // stored behind the count; not interpreted
  uint16_t pointAD[CURVE_MAX_POINTS];  // AD value of each point, rising
  int16_t pointTemp[CURVE_MAX_POINTS];  // whole degrees C, point scale
};

// How many points a lookup reads: pointCount, or CURVE_MAX_POINTS when the
// stored count is larger.
int usablePointCount(const CalibrationCurve& curve);

// False for an unusable curve (no points, or AD values or point
// temperatures that descend; repeated points are allowed), on which every
// conversion ends below or above the curve.
bool isUsableCurve(const CalibrationCurve& curve);

}  // namespace irtemp

#endif  // IRTEMP_CALIBRATION_CURVE_HPP
