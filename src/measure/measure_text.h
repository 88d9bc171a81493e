#pragma once

#include <charconv>
#include <cmath>
#include <string>

#include <irtemp/error.hpp>

// The wording shared by the measurement functions' refusals.
namespace irtemp::measure {

Error invalidArgument(std::string message);

// The shortest decimal text that reads back as exactly v, as a float or a
// double: in plain digits for 0 and for magnitudes from plainFrom up to
// below plainBelow, else with an exponent ("1e+300"); "nan" whatever the
// sign, "inf" and "-inf".
template <typename T>
std::string shortestNumberText(T v, T plainFrom, T plainBelow) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  const T magnitude = std::fabs(v);
  const bool plain = magnitude == T(0) || (magnitude >= plainFrom && magnitude < plainBelow);
  char text[64];
  const std::to_chars_result end = plain ? std::to_chars(text, text + sizeof text, v, std::chars_format::fixed)
                                         : std::to_chars(text, text + sizeof text, v);
  return std::string(text, end.ptr);
}

// The shortest decimal text that reads back as exactly v ("10.5", "-10",
// "1e+300", "inf"): plain digits for the numbers of a frame's scale.
std::string numberText(double v);

// "x 0 to 159, y 0 to 119"
std::string frameBounds(int width, int height);

}  // namespace irtemp::measure
