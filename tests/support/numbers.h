#pragma once

// Floats compared bit for bit, and the shortest text of a float, for the
// tests that demand results identical to the library's.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include <irtemp.h>

namespace irtemp::test {

inline uint32_t bitsOf(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

inline float floatFromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Equal to the bit: tells -0 from 0 and matches a not-a-number value with
// the same one.
inline bool sameBits(float a, float b) { return bitsOf(a) == bitsOf(b); }
inline bool sameBits(const IRParaSetup& a, const IRParaSetup& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The shortest text that reads back as the same float ("6.106496", "-0",
// "inf", "nan"): the values that name the cases of a table.
inline std::string shortest(float f) {
  char text[32];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, f);
  return std::string(text, end.ptr);
}

}  // namespace irtemp::test
