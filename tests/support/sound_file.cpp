/*
 * Builds the sound test file from a fixed AD ramp and a near-default parameter block.
 */
#include "support/sound_file.h"

#include <utility>

namespace irtemp::test {

std::vector<uint16_t> rampFrame() {
  std::vector<uint16_t> frame(FRAME_PIXELS);
  // Index 3142 gives 30994, and index 3143 wraps round to 9001.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(9000 + (i * 7) % 22000);
  return frame;
}

ParamBlockValues soundValues() {
  ParamBlockValues values;
  // 10000 is the encoded form of a shift of 0.
  values.shutterShift = 10000;
  return values;
}

std::vector<uint8_t> soundFrame(const ParamBlockValues& values) { return encodeRadiometricFrame(values, rampFrame()); }

RadiometricFileBuilder soundFile(const ParamBlockValues& values, std::vector<uint8_t> jpeg) {
  return standardRadiometricFile(values, rampFrame(), std::move(jpeg));
}

}  // namespace irtemp::test
