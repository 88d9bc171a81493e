/*
 * Converts numbers to text and back; the parsers take a text whole or refuse it, so trailing
 * characters are never ignored.
 */
#include "common/numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <irtemp/irtemp.hpp>

namespace irtemp::common {

std::string formatFloat(float value) { return shortestText(value); }

std::string formatDouble(double value) {
  char text[512];
  const double magnitude = value < 0 ? -value : value;
  // Outside this range the exponent form is allowed, so 1e15 gives 1e+15 instead of sixteen
  // digits; zero is tested apart because it lies below 1e-4.
  const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e15);
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value,
                                               plain ? std::chars_format::fixed : std::chars_format::general);
  return std::string(text, r.ptr);
}

std::optional<double> parseFiniteNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const double d = std::strtod(begin, &end);
  // strtod itself accepts nan and inf, which isfinite turns away; 1e39 is a valid double but
  // exceeds the largest float.
  if (end != begin + text.size() || errno == ERANGE || !std::isfinite(d) ||
      std::fabs(d) > std::numeric_limits<float>::max()) {
    return std::nullopt;
  }
  return d;
}

bool parseWholeNumber(const std::string& text, long long& value) {
  if (text.empty()) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  // value is overwritten even when the result is false.
  value = std::strtoll(begin, &end, 10);
  return end == begin + text.size() && errno != ERANGE;
}

std::optional<std::pair<double, double>> parseNumberPair(const std::string& text) {
  // 1:2:3 is refused, since the high part 2:3 is no number.
  const size_t colon = text.find(':', 1);
  if (colon == std::string::npos) return std::nullopt;
  const std::optional<double> low = parseFiniteNumber(text.substr(0, colon));
  const std::optional<double> high = parseFiniteNumber(text.substr(colon + 1));
  if (!low || !high) return std::nullopt;
  return std::make_pair(*low, *high);
}

std::string countText(size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace irtemp::common
