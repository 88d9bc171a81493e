/*
 * Turns temperatures into colours. The named palettes are built once from a few anchor colours,
 * and findPalette looks one up by name. A colour range comes from widenedRange, or from a frame's
 * statistics through automaticRange, which needs them taken with automaticRangeOptions.
 * pixelColour then picks a table entry by paletteIndex, or one of the palette's special colours
 * where the pixel has no place on the scale.
 */
#include <irtemp/palette.hpp>

#include <cctype>
#include <cmath>
#include <utility>

namespace irtemp {

namespace {

struct Anchor {
  double at;  // 0 ... 1 along the scale
  Rgb colour;
};

// Rounds to the nearest step. With f in 0 to 1 the result stays between a and b, so the narrowing
// loses nothing: 220 towards 40 at 0.25 gives 175.
uint8_t blend(uint8_t a, uint8_t b, double f) {
  return static_cast<uint8_t>(std::lround(a + (static_cast<double>(b) - a) * f));
}

// 256 colours interpolated linearly between anchors that start at 0 and
// end at 1.
std::array<Rgb, PALETTE_SIZE> interpolate(const std::vector<Anchor>& anchors) {
  std::array<Rgb, PALETTE_SIZE> colours;
  // The lower anchor of the current stretch. It only moves up, since at rises with i, and it stops
  // at the last but one, so k + 1 stays a valid index. There must be at least two anchors.
  size_t k = 0;
  for (int i = 0; i < PALETTE_SIZE; ++i) {
    const double at = static_cast<double>(i) / (PALETTE_SIZE - 1);
    while (k + 2 < anchors.size() && at > anchors[k + 1].at) ++k;
    const Anchor& a = anchors[k];
    const Anchor& b = anchors[k + 1];
    // Neighbouring anchors need different positions, or this divides by zero. For IRON, entry 128
    // lies at 0.502 between 0.35 and 0.55, so f is 0.76 and the colour (201, 30, 66).
    const double f = (at - a.at) / (b.at - a.at);
    colours[i] = {blend(a.colour.r, b.colour.r, f), blend(a.colour.g, b.colour.g, f),
                  blend(a.colour.b, b.colour.b, f)};
  }
  return colours;
}

// Black through indigo, purple, red, orange and yellow to white.
const Palette IRON = {"iron",
                      interpolate({{0.0, {0, 0, 0}},
                                   {0.15, {30, 0, 100}},
                                   {0.35, {140, 0, 150}},
                                   {0.55, {220, 40, 40}},
                                   {0.72, {250, 130, 0}},
                                   {0.87, {255, 215, 30}},
                                   {1.0, {255, 255, 255}}}),
                      {0, 255, 0},
                      {0, 160, 255},
                      {0, 255, 255},
                      {0, 96, 255}};

// Dark blue through blue, cyan, green and yellow to red.
const Palette RAINBOW = {"rainbow",
                         interpolate({{0.0, {0, 0, 128}},
                                      {0.12, {0, 0, 255}},
                                      {0.36, {0, 255, 255}},
                                      {0.55, {0, 255, 0}},
                                      {0.77, {255, 255, 0}},
                                      {1.0, {255, 0, 0}}}),
                         {255, 0, 255},
                         {0, 0, 0},
                         {255, 255, 255},
                         // Every colour of the rainbow has a channel at 0:
                         // a mid grey lies far from all of them, from its
                         // black and white and from the magenta of noData.
                         {128, 128, 128}};

// Two anchors are enough here: entry i comes out as (i, i, i).
const Palette GREY = {"grey",
                      interpolate({{0.0, {0, 0, 0}}, {1.0, {255, 255, 255}}}),
                      {255, 0, 255},
                      {0, 64, 255},
                      {255, 32, 0},
                      {0, 255, 0}};

// Only a is lowered, so b must be in lower case already: "Iron" matches "iron".
bool sameName(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    // std::tolower is undefined for a negative char, hence the cast.
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  // Both must end together, so neither "iro" nor "irony" matches "iron".
  return i == a.size() && b[i] == '\0';
}

}  // namespace

const std::vector<const Palette*>& palettes() {
  static const std::vector<const Palette*> all = {&IRON, &RAINBOW, &GREY};
  return all;
}

// Returns null when no palette has the name; the pointer otherwise stays valid for the whole
// program.
const Palette* findPalette(const std::string& name) {
  for (const Palette* p : palettes()) {
    if (sameName(name, p->name)) return p;
  }
  return nullptr;
}

// Equal ends would leave paletteIndex a scale of zero width to divide by, so they are moved apart:
// 20 to 20 becomes 19.5 to 20.5.
ColourRange widenedRange(float low, float high) {
  if (low < high) return {low, high};
  return {low - 0.5f, high + 0.5f};
}

StatisticsOptions automaticRangeOptions() {
  StatisticsOptions options;
  options.percentiles.assign(std::begin(AUTOMATIC_RANGE_PERCENTILES), std::end(AUTOMATIC_RANGE_PERCENTILES));
  return options;
}

std::optional<ColourRange> automaticRange(const Statistics& s) {
  // Exactly the percentiles of automaticRangeOptions are accepted, in that order; statistics taken
  // with others give no range.
  if (s.measured == 0 || s.percentiles.size() != 2 || s.percentiles[0].percent != AUTOMATIC_RANGE_PERCENTILES[0] ||
      s.percentiles[1].percent != AUTOMATIC_RANGE_PERCENTILES[1] || !s.percentiles[0].value ||
      !s.percentiles[1].value) {
    return std::nullopt;
  }
  // The values become floats before they are compared, so two that differ only as doubles are
  // widened too.
  return widenedRange(static_cast<float>(*s.percentiles[0].value), static_cast<float>(*s.percentiles[1].value));
}

std::optional<ColourRange> automaticRange(const TemperatureFrame& frame) {
  Result<Statistics> s = statistics(frame, automaticRangeOptions());
  if (!s) return std::nullopt;
  return automaticRange(*s);
}

int paletteIndex(float temp, ColourRange range) {
  const double f = (static_cast<double>(temp) - range.low) / (static_cast<double>(range.high) - range.low);
  // Written as a negation so that a NaN, which fails every comparison, ends at index 0 and never
  // reaches lround.
  if (!(f > 0.0)) return 0;
  if (f >= 1.0) return PALETTE_SIZE - 1;
  // In a range of 20 to 40, 25 gives f = 0.25, and 63.75 rounds to entry 64.
  return static_cast<int>(std::lround(f * (PALETTE_SIZE - 1)));
}

Rgb pixelColour(const Palette& palette, ColourRange range, Outcome outcome, float temp) {
  // The outcome comes first: without a measurement, temp must not choose a colour. Both ends of
  // the range still belong to the scale, as the tests below are strict.
  if (outcome != Outcome::Measured) return palette.noData;
  if (temp < range.low) return palette.below;
  if (temp > range.high) return palette.above;
  return palette.colours[static_cast<size_t>(paletteIndex(temp, range))];
}

const Palette& isothermPalette() { return GREY; }

}  // namespace irtemp
