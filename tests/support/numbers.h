#pragma once

// Floats compared bit for bit, the shortest text of a float, and numpy's
// percentile, for the tests that demand results identical to the library's.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <irtemp.h>
#include <irtemp/numbers.hpp>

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
using irtemp::sameBits;
inline bool sameBits(const IRParaSetup& a, const IRParaSetup& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The shortest text that reads back as the same float ("6.106496", "-0",
// "inf", "nan"): the values that name the cases of a table.
inline std::string shortest(float f) {
  char text[32];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, f);
  return std::string(text, end.ptr);
}

// numpy.percentile's default ("linear") of at least one value, sorted, with
// percent from 0 to 100: between the two closest ranks, from the upper one
// when the fraction is one half or more, as numpy computes it.
inline double numpyPercentile(const std::vector<double>& sorted, double percent) {
  const size_t n = sorted.size();
  const double v = static_cast<double>(n - 1) * (percent / 100.0);
  const double below = std::floor(v);
  const size_t i = static_cast<size_t>(below);
  if (i + 1 >= n) return sorted[n - 1];
  const double a = sorted[i];
  const double b = sorted[i + 1];
  const double g = v - below;
  return g >= 0.5 ? b - (b - a) * (1.0 - g) : a + (b - a) * g;
}

}  // namespace irtemp::test
