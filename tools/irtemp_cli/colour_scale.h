#pragma once

#include <string>
#include <vector>

namespace irtemp::cli {

// The temperatures that the palette spans: low maps to its first colour,
// high to its last.
struct TemperatureRange {
  float low = 0.0f;
  float high = 0.0f;
};

// "LO:HI" with finite numbers and LO < HI. Throws CliError (usage error).
TemperatureRange parseTemperatureRange(const std::string& text);

// A range for the measured temperatures of a frame: a frame of one
// temperature (or none: low == high) is widened by half a degree on either
// side, so that it still has a scale.
TemperatureRange spanningRange(float low, float high);

struct ScaleTick {
  double value;
  std::string label;
};

class ColourScale {
 public:
  explicit ColourScale(TemperatureRange range) : m_range(range) {}

  TemperatureRange range() const { return m_range; }

  // The palette index 0 ... 255 of a temperature: the nearest step of the
  // scale, temperatures beyond either end taking the end's colour.
  int index(float temp) const;
  // Where a temperature lies along the scale, 0 at low and 1 at high.
  double fraction(double temp) const;

  // Round values inside the range to label the scale with: steps of 1, 2
  // or 5 times a power of ten, about five of them, each labelled with as
  // many decimals as the step needs.
  std::vector<ScaleTick> ticks() const;

 private:
  TemperatureRange m_range;
};

}  // namespace irtemp::cli
