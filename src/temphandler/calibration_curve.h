#pragma once

#include <irtemp/calibration_curve.hpp>

namespace irtemp {

// The curve record, usablePointCount and isUsableCurve are public:
// irtemp/calibration_curve.hpp.

// The two-point curve of a new calculator: AD 0 at 0 C, AD 65535 at 1000 C.
// The entries beyond the two points are cleared.
CalibrationCurve defaultCalibrationCurve();

}  // namespace irtemp
