#include "measure/measure_text.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace irtemp::measure {

Error invalidArgument(std::string message) {
  Error e;
  e.kind = ErrorKind::InvalidArgument;
  e.message = std::move(message);
  return e;
}

std::string numberText(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  // Plain digits for the numbers of a frame's scale, 1e+300 for the others.
  const double a = std::fabs(v);
  const bool plain = a == 0.0 || (a >= 1e-5 && a < 1e16);
  char text[64];
  const std::to_chars_result r = plain ? std::to_chars(text, text + sizeof text, v, std::chars_format::fixed)
                                       : std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

std::string frameBounds(int width, int height) {
  return "x 0 to " + std::to_string(width - 1) + ", y 0 to " + std::to_string(height - 1);
}

}  // namespace irtemp::measure
