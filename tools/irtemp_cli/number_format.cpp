#include "irtemp_cli/number_format.h"

#include <charconv>
#include <cstdio>

namespace irtemp::cli {

namespace {

// Plain digits for the magnitudes of measurements (100000, not 1e+05),
// exponent notation for the very small and the very large.
template <typename T>
std::string shortest(T value) {
  char text[512];
  const T magnitude = value < 0 ? -value : value;
  const bool plain = magnitude == 0 || (magnitude >= T(1e-4) && magnitude < T(1e15));
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value,
                                               plain ? std::chars_format::fixed : std::chars_format::general);
  return std::string(text, r.ptr);
}

}  // namespace

std::string formatFloat(float value) { return shortest(value); }

std::string formatDouble(double value) { return shortest(value); }

std::string formatFloatExactly(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

}  // namespace irtemp::cli
