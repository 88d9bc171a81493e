#pragma once

#include <cstddef>
#include <cstdint>

namespace irtemp {

class TempHandler;

// The 1792-byte parameter block in front of a radiometric frame's AD values:
// the offsets of the fields the library reads.
struct ParamBlock {
  static constexpr size_t SIZE = 1792;
  static constexpr size_t EMISSIVITY = 37;        // u8, value / 100
  static constexpr size_t DISTANCE = 38;          // u16, whole metres
  static constexpr size_t ENV_TEMP = 40;          // u16, value / 10 - 100
  static constexpr size_t HUMIDITY = 42;          // u8, value / 100
  static constexpr size_t REFLECT_TEMP = 44;      // u16, value / 10 - 100
  static constexpr size_t TEMP_OFFSET = 46;       // u16, value / 10 - 100
  static constexpr size_t WORD_56 = 56;           // u16, kept, not interpreted
  static constexpr size_t BYTE_58 = 58;           // u8, kept, not interpreted
  static constexpr size_t SHUTTER_TEMP = 84;      // u16, value / 10 - 100
  static constexpr size_t SHUTTER_SHIFT = 92;     // u16, 0 absent, else value - 10000
  static constexpr size_t CURVE_POINT_COUNT = 1536;  // u16
  static constexpr size_t CURVE_RESERVED_B = 1538;   // u16
  static constexpr size_t CURVE_POINT_AD = 1540;     // 60 x u16
  static constexpr size_t CURVE_POINT_TEMP = 1664;   // 60 x s16
};

// Configures the calculator from the parameter block in its paramBlock()
// buffer: installs the curve, applies the measurement parameters, the
// shutter temperature and a stored shift, and fills the first six fields of
// its IRParaSetup record. Returns 0, or -1 (and "data failure") for a null
// calculator or a length other than 1792.
int32_t loadParamBlock(TempHandler* calculator, int32_t length);

}  // namespace irtemp
