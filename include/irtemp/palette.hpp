// irtemp/palette.hpp: the false-colour palettes of the library's pictures.
#ifndef IRTEMP_PALETTE_HPP
#define IRTEMP_PALETTE_HPP

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "irtemp/measurement.hpp"
#include "irtemp/outcome.hpp"
#include "irtemp/radiometric_file.hpp"

namespace irtemp {

// A colour, 8 bits per channel.
struct Rgb {
  uint8_t r = 0;  // red
  uint8_t g = 0;  // green
  uint8_t b = 0;  // blue
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }  // the same colour
  bool operator!=(const Rgb& o) const { return !(*this == o); }  // another colour
};

// The colours of every palette's scale.
constexpr int PALETTE_SIZE = 256;

// colours[0] is the low end of a scale, colours[255] its high end. The
// other colours are chosen against the 256: none of them lies near any of
// the 256, nor near another of them.
struct Palette {
  const char* name;                       // "iron", "rainbow", "grey": static text, as findPalette takes it
  std::array<Rgb, PALETTE_SIZE> colours;  // the scale, indexed by paletteIndex, low end first
  Rgb noData;  // pixels without an object temperature
  Rgb below;   // pixels measured below the scale
  Rgb above;   // pixels measured above the scale
  Rgb mark;    // the outlines, boxes and labels of marks on a picture
};

// "iron", "rainbow", "grey"; any letter case. nullptr for another name.
const Palette* findPalette(const std::string& name);
// The palettes, "iron" first.
const std::vector<const Palette*>& palettes();

// The colour scale, the same in every picture of every face.

// The temperatures the scale spans: low takes colours[0], high colours[255].
struct ColourRange {
  float low = 0.0f;   // degrees C, the temperature of colours[0]
  float high = 0.0f;  // degrees C, the temperature of colours[255]; above low for a usable scale
};

// A range for measured temperatures from low to high: a range of one
// temperature (or none: low == high) is widened by half a degree on either
// side, so that it still has a scale.
ColourRange widenedRange(float low, float high);

// The automatic range: the AUTOMATIC_RANGE_PERCENTILES of the measured
// temperatures (the 1st to the 99th percentile, so that one hot spot does
// not squeeze the scene into a few colours), widened as widenedRange
// widens. From the statistics of a frame asked for with
// automaticRangeOptions() (their percentiles must be those two), or of the
// frame itself; nothing when no pixel is measured.
constexpr double AUTOMATIC_RANGE_PERCENTILES[2] = {1.0, 99.0};
StatisticsOptions automaticRangeOptions();
std::optional<ColourRange> automaticRange(const Statistics& frameStatistics);
std::optional<ColourRange> automaticRange(const TemperatureFrame& frame);

// The palette index 0 ... 255 of a temperature: the nearest of the 256
// steps from low to high; temperatures beyond either end (and not-a-number)
// take the end's index.
int paletteIndex(float temp, ColourRange range);

// The colour of one pixel: noData when it has no object temperature,
// below / above when measured beyond the range, otherwise the colour of its
// palette index.
Rgb pixelColour(const Palette& palette, ColourRange range, Outcome outcome, float temp);

// An isotherm is shown over the grey palette, its pixels (and its part of
// the colour bar) in ISOTHERM_BAND_COLOUR, which lies near none of the grey
// palette's colours.
constexpr Rgb ISOTHERM_BAND_COLOUR = {255, 200, 0};
const Palette& isothermPalette();

}  // namespace irtemp

#endif  // IRTEMP_PALETTE_HPP
