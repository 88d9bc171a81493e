// The colour scale of every picture: the palette index of a temperature, the
// colours beyond the scale, the automatic range, and colours of marks,
// isotherms and pixels without an object temperature that cannot be taken
// for one another or for a temperature.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "api_fixture.h"
#include "support/numbers.h"

namespace irtemp::test {
namespace {

double distance(Rgb a, Rgb b) {
  const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return std::sqrt(dr * dr + dg * dg + db * db);
}

double nearestInScale(const Palette& p, Rgb c) {
  double nearest = 1e9;
  for (const Rgb& s : p.colours) nearest = std::min(nearest, distance(s, c));
  return nearest;
}

// A colour that means something besides a temperature lies far from every
// colour of the scale; the colours of marks and of pixels without an object
// temperature lie far apart, so that an outline is never read as a hole in
// the measurement; the others at least clearly apart.
TEST(PaletteColours, EverySpecialColourStandsApartInEveryPalette) {
  for (const Palette* p : palettes()) {
    struct Named {
      const char* name;
      Rgb colour;
    };
    std::vector<Named> special = {{"no data", p->noData}, {"below", p->below}, {"above", p->above},
                                  {"mark", p->mark}};
    if (p == &isothermPalette()) special.push_back({"isotherm", ISOTHERM_BAND_COLOUR});
    for (const Named& s : special) {
      EXPECT_GE(nearestInScale(*p, s.colour), 120.0) << p->name << ": " << s.name;
    }
    for (size_t i = 0; i < special.size(); ++i) {
      for (size_t j = i + 1; j < special.size(); ++j) {
        EXPECT_GE(distance(special[i].colour, special[j].colour), 60.0)
            << p->name << ": " << special[i].name << " and " << special[j].name;
      }
    }
    EXPECT_GE(distance(p->mark, p->noData), 150.0) << p->name;
  }
  EXPECT_STREQ(isothermPalette().name, "grey");
}

TEST(ColourScale, TheIndexIsTheNearestStepAndTheEndsTakeWhatLiesBeyond) {
  const ColourRange r{20.0f, 40.0f};
  struct Case {
    float temp;
    int index;
  };
  const Case cases[] = {{20.0f, 0},   {40.0f, 255}, {30.0f, 128}, {19.0f, 0},
                        {41.0f, 255}, {20.04f, 1},  {20.03f, 0},  {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(paletteIndex(c.temp, r), c.index) << c.temp;

  const Palette& iron = *findPalette("iron");
  EXPECT_EQ(pixelColour(iron, r, Outcome::Measured, 19.5f), iron.below);
  EXPECT_EQ(pixelColour(iron, r, Outcome::Measured, 40.5f), iron.above);
  EXPECT_EQ(pixelColour(iron, r, Outcome::Measured, 40.0f), iron.colours[255]);
  EXPECT_EQ(pixelColour(iron, r, Outcome::AboveCurve, 30.0f), iron.noData);
  EXPECT_EQ(pixelColour(iron, r, Outcome::NoObjectTemperature, 30.0f), iron.noData);
}

TEST(ColourScale, TheAutomaticRangeRunsFromThe1stToThe99thPercentile) {
  Result<RadiometricFile> file = RadiometricFile::fromBytes(realisticFile().build());
  ASSERT_TRUE(file.ok());
  const TemperatureFrame frame = file->temperatures();
  StatisticsOptions options;
  options.percentiles = {1.0, 99.0};
  Result<Statistics> s = statistics(frame, options);
  ASSERT_TRUE(s.ok());
  const std::optional<ColourRange> range = automaticRange(frame);
  ASSERT_TRUE(range.has_value());
  EXPECT_TRUE(sameBits(range->low, static_cast<float>(*s->percentiles[0].value)));
  EXPECT_TRUE(sameBits(range->high, static_cast<float>(*s->percentiles[1].value)));
  ASSERT_TRUE(automaticRange(*s).has_value());

  // Statistics with other percentiles do not make the range.
  options.percentiles = {5.0, 95.0};
  EXPECT_FALSE(automaticRange(*statistics(frame, options)).has_value());

  // A frame of one temperature is widened; one of no measured pixel has none.
  TemperatureFrame flat = frame;
  std::fill(flat.temps.begin(), flat.temps.end(), 25.0f);
  std::fill(flat.outcomes.begin(), flat.outcomes.end(), Outcome::Measured);
  flat.ad.clear();
  const std::optional<ColourRange> widened = automaticRange(flat);
  ASSERT_TRUE(widened.has_value());
  EXPECT_EQ(widened->low, 24.5f);
  EXPECT_EQ(widened->high, 25.5f);
  std::fill(flat.outcomes.begin(), flat.outcomes.end(), Outcome::AboveCurve);
  EXPECT_FALSE(automaticRange(flat).has_value());
}

}  // namespace
}  // namespace irtemp::test
