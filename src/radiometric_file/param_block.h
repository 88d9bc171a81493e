#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <irtemp/format.hpp>

namespace irtemp {

class TempHandler;

// The 1792-byte parameter block in front of a radiometric frame's AD values:
// the offsets of the fields the library reads.
struct ParamBlock {
  static constexpr size_t SIZE = PARAM_BLOCK_SIZE;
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

// The raw, encoded fields of a parameter block, as the camera stores them.
// The defaults are a block that gives a calculator exactly its initial
// measurement parameters (emissivity 0.95, distance 5 m, ambient and
// reflected 25.0 C, humidity 0.6, offset 0.0), a shutter at 25.0 C, no
// stored shift, and a well-formed three-point curve: AD 10000 at -20 C,
// AD 20000 at 30 C, AD 30000 at 120 C.
struct ParamBlockValues {
  uint8_t emissivity = 95;       // value / 100
  uint16_t distance = 5;         // whole metres
  uint16_t envTemp = 1250;       // value / 10 - 100
  uint8_t humidity = 60;         // value / 100
  uint16_t reflectTemp = 1250;   // value / 10 - 100
  uint16_t tempOffset = 1000;    // value / 10 - 100
  uint16_t shutterTemp = 1250;   // value / 10 - 100
  uint16_t shutterShift = 0;     // 0: none stored; otherwise shift + 10000
  uint16_t word56 = 0;
  uint8_t byte58 = 0;
  uint16_t curvePointCount = 3;
  uint16_t curveReservedB = 0;
  std::array<uint16_t, CURVE_MAX_POINTS> curveAD{{10000, 20000, 30000}};
  std::array<int16_t, CURVE_MAX_POINTS> curveTemp{{-20, 30, 120}};
  // Every byte that the loader does not read gets this value.
  uint8_t unreadFill = 0;
};

// The 1792 bytes of a parameter block holding these values.
std::vector<uint8_t> encodeParamBlock(const ParamBlockValues& values);

// The field encodings. Decoding computes value / 10 - 100 and value / 100 in
// double from the unsigned field and rounds once to float; encoding finds
// the field value that decodes to exactly the float given, and fails when
// there is none (a value between two steps, or outside the field).
float decodeTenthsMinus100(uint16_t value);
float decodeHundredths(uint8_t value);
bool encodeTenthsMinus100(float temp, uint16_t& value);
bool encodeHundredths(float fraction, uint8_t& value);
bool encodeWholeNumber(float number, uint16_t& value);

// Configures the calculator from the parameter block in its paramBlock()
// buffer: installs the curve, applies the measurement parameters, the
// shutter temperature and a stored shift, and fills the first six fields of
// its IRParaSetup record. Returns 0, or -1 (and "data failure") for a null
// calculator or a length other than 1792.
int32_t loadParamBlock(TempHandler* calculator, int32_t length);

}  // namespace irtemp
