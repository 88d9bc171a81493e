#pragma once

// The sound file of the C-ABI, hostile, thread and fuzz tests: the
// builder's default parameter block with a stored shutter shift of 0, so
// that AD values meet the curve (AD 10000 ... 30000) unshifted, and a frame
// of AD values that runs through the curve and a little beyond both ends.

#include <cstdint>
#include <vector>

#include "support/file_builder.h"

namespace irtemp::test {

// 19200 AD values 9000 + (7 i mod 22000): from below the curve's first
// point (AD 10000) to beyond its last (AD 30000).
std::vector<uint16_t> rampFrame();

// The builder's default parameter block with a stored shift of 0.
ParamBlockValues soundValues();

// The radiometric frame of these values and rampFrame().
std::vector<uint8_t> soundFrame(const ParamBlockValues& values = soundValues());

// The builder's standard file (one radiometric block in entry 1) of these
// values and rampFrame(), behind the picture.
RadiometricFileBuilder soundFile(const ParamBlockValues& values = soundValues(),
                                 std::vector<uint8_t> jpeg = minimalJpeg());

}  // namespace irtemp::test
