#pragma once

#include <irtemp/calibration_curve.hpp>

namespace irtemp {

// The curve record itself is public: irtemp/calibration_curve.hpp.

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
