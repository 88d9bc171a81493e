/*
 * Converts measurement parameters between floats and the little-endian words and single bytes of a
 * parameter block. Decoding reads each value at its ParamBlock offset, while storing runs the
 * matching encoder and turns a refusal into a NotStorable error. The caller owns the block and
 * must make it large enough, as no length is checked here.
 */
#include "api/stored_parameters.h"

#include <cmath>
#include <cstring>
#include <string>

#include "radiometric_file/byte_order.h"
#include "radiometric_file/param_block.h"
#include "temphandler/temp_handler.h"

namespace irtemp {

namespace {

Error notStorable(const std::string& what, float value, const std::string& holds) {
  return makeError(ErrorKind::NotStorable,
                   what + " " + shortestText(value) + " cannot be stored in the parameter block, which holds " + holds);
}

// A 16-bit word counts tenths up from -100: 0 is -100, 1200 is 20, and 65535 is 6553.5 - 100 =
// 6453.5.
const char* const TENTHS = "tenths of a degree from -100 to 6453.5";
// One byte of hundredths: 95 is 0.95, and 255 gives the limit 2.55.
const char* const HUNDREDTHS = "whole hundredths from 0 to 2.55";

}  // namespace

Parameters storedParametersOf(const TempHandler& calculator) {
  return storedParametersOfBlock(calculator.paramBlock());
}

Parameters storedParametersOfBlock(const uint8_t* b) {
  Parameters p;
  p.emissivity = decodeHundredths(b[ParamBlock::EMISSIVITY]);
  p.distance = static_cast<float>(readLE16(b + ParamBlock::DISTANCE));
  p.ambient = decodeTenthsMinus100(readLE16(b + ParamBlock::ENV_TEMP));
  p.humidity = decodeHundredths(b[ParamBlock::HUMIDITY]);
  p.reflected = decodeTenthsMinus100(readLE16(b + ParamBlock::REFLECT_TEMP));
  p.offset = decodeTenthsMinus100(readLE16(b + ParamBlock::TEMP_OFFSET));
  p.reserved1 = 0.0f;
  p.reserved2 = 0.0f;
  return p;
}

bool sameStoredParameters(const Parameters& a, const Parameters& b) {
  // Comparing bits instead of using == tells 0.0 from -0.0 and lets a NaN match an identical NaN.
  return sameBits(a.emissivity, b.emissivity) && sameBits(a.distance, b.distance) && sameBits(a.ambient, b.ambient) &&
         sameBits(a.humidity, b.humidity) && sameBits(a.reflected, b.reflected) && sameBits(a.offset, b.offset);
}

Error storeParameters(const Parameters& p, uint8_t* block) {
  uint8_t emissivity = 0, humidity = 0;
  uint16_t distance = 0, ambient = 0, reflected = 0, offset = 0;
  // All six values are encoded into locals before the first write, so a refusal cannot leave the
  // block half updated. The first refused value in this order is the one reported.
  if (!encodeHundredths(p.emissivity, emissivity)) return notStorable("emissivity", p.emissivity, HUNDREDTHS);
  if (!encodeWholeNumber(p.distance, distance)) return notStorable("distance", p.distance, "whole metres from 0 to 65535");
  if (!encodeTenthsMinus100(p.ambient, ambient)) return notStorable("ambient", p.ambient, TENTHS);
  if (!encodeHundredths(p.humidity, humidity)) return notStorable("humidity", p.humidity, HUNDREDTHS);
  if (!encodeTenthsMinus100(p.reflected, reflected)) return notStorable("reflected", p.reflected, TENTHS);
  if (!encodeTenthsMinus100(p.offset, offset)) return notStorable("offset", p.offset, TENTHS);
  block[ParamBlock::EMISSIVITY] = emissivity;
  writeLE16(block + ParamBlock::DISTANCE, distance);
  writeLE16(block + ParamBlock::ENV_TEMP, ambient);
  block[ParamBlock::HUMIDITY] = humidity;
  writeLE16(block + ParamBlock::REFLECT_TEMP, reflected);
  writeLE16(block + ParamBlock::TEMP_OFFSET, offset);
  return Error{};
}

Error storeShutterTemperature(float temp, uint8_t* block) {
  uint16_t value = 0;
  // A refused temperature returns before the write, keeping the old word.
  if (!encodeTenthsMinus100(temp, value)) return notStorable("shutter temperature", temp, TENTHS);
  writeLE16(block + ParamBlock::SHUTTER_TEMP, value);
  return Error{};
}

}  // namespace irtemp
