#pragma once

#include <cstdint>

#include "temphandler/frame_conversion.h"

namespace irtemp {
class TempHandler;
}

namespace irtemp::cli {

// The geometry of every radiometric frame: 160 x 120 AD values.
inline FrameGeometry radiometricFrameGeometry() { return FrameGeometry{}; }

// The object temperatures of the file's own frame with the parameters in
// force; each the very value getSpotTemp gives for the pixel's AD value.
// Throws CliError when the conversion fails.
FrameTemperatures measureOwnFrame(TempHandler& calculator);

// One AD value through the same conversion.
float measureAD(TempHandler& calculator, uint16_t ad, ConversionOutcome& outcome);

}  // namespace irtemp::cli
