/*
 * Maps temperatures to palette steps and chooses the labelled values beside the colour bar. A
 * range comes from option text or from measured extremes, and the scale built on it answers from
 * that range alone. Low must lie below high, since the fraction divides by their difference and
 * the tick step takes its logarithm.
 */
#include "irtemp_cli/colour_scale.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "irtemp_cli/cli_error.h"
#include "irtemp_cli/palette.h"

namespace irtemp::cli {

namespace {

bool parseFiniteFloat(const std::string& text, float& value) {
  if (text.empty()) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const double d = std::strtod(begin, &end);
  // The whole text must be used up, so "20x" fails. A double such as 1e39 is finite but beyond a
  // float, and is refused before the cast.
  if (end != begin + text.size() || errno == ERANGE || !std::isfinite(d) ||
      std::fabs(d) > std::numeric_limits<float>::max()) {
    return false;
  }
  value = static_cast<float>(d);
  return true;
}

constexpr int WANTED_TICKS = 5;

}  // namespace

TemperatureRange parseTemperatureRange(const std::string& text) {
  // The separator is the first colon after the first character, so that a
  // negative low end ("-20:40") is read whole.
  const size_t colon = text.find(':', 1);
  TemperatureRange r;
  if (colon == std::string::npos || !parseFiniteFloat(text.substr(0, colon), r.low) ||
      !parseFiniteFloat(text.substr(colon + 1), r.high)) {
    failUsage("--range '" + text + "': expected LO:HI in degrees C, e.g. 20:40");
  }
  // Compared as floats: "20:20.0000001" is refused because both ends round to 20.
  if (!(r.low < r.high)) failUsage("--range '" + text + "': LO must be below HI");
  return r;
}

TemperatureRange spanningRange(float low, float high) {
  if (low < high) return {low, high};
  return {low - 0.5f, high + 0.5f};
}

double ColourScale::fraction(double temp) const {
  return (temp - m_range.low) / (static_cast<double>(m_range.high) - m_range.low);
}

int ColourScale::index(float temp) const {
  const double f = fraction(temp);
  // Written as a negation so that NaN, which fails every comparison, gets index 0 and never
  // reaches lround.
  if (!(f > 0.0)) return 0;
  if (f >= 1.0) return PALETTE_SIZE - 1;
  return static_cast<int>(std::lround(f * (PALETTE_SIZE - 1)));
}

std::vector<ScaleTick> ColourScale::ticks() const {
  const double low = m_range.low;
  const double high = m_range.high;
  const double rough = (high - low) / WANTED_TICKS;
  const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
  const double normal = rough / magnitude;
  // For 20 to 40, rough is 4 and magnitude 1, so the step is 5 and the ticks are 20, 25, 30, 35
  // and 40.
  const double step = (normal < 1.5 ? 1.0 : normal < 3.0 ? 2.0 : normal < 7.0 ? 5.0 : 10.0) * magnitude;
  const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));

  std::vector<ScaleTick> ticks;
  // The small tolerance keeps a tick at the low end when the division lands just above a whole
  // number.
  const double first = std::ceil(low / step - 1e-9);
  for (double k = first;; k += 1.0) {
    double value = k * step;
    if (value > high + step * 1e-9) break;
    if (std::fabs(value) < step * 1e-9) value = 0.0;  // no "-0"
    char label[64];
    std::snprintf(label, sizeof label, "%.*f", decimals, value);
    ticks.push_back({value, label});
  }
  return ticks;
}

}  // namespace irtemp::cli
