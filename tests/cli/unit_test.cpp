// The pieces of the tool that the end-to-end tests cannot pin down alone:
// number texts that read back exactly, the colour scale and its ticks, the
// palettes by name and the font.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "irtemp_cli/command_line.h"
#include "irtemp_cli/false_colour.h"
#include "irtemp_cli/reporting.h"

namespace irtemp::cli {
namespace {

uint32_t bitsOf(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

TEST(CliNumberFormat, FloatsReadBackBitForBit) {
  const float values[] = {0.0f,    -0.0f,       0.95f,   0.6f,      25.0f,    -4001.0f,  4001.0f, 1.00100005f,
                          1e-7f,   3.4028235e38f, FLT_MIN, 1e-45f,    100000.0f, 123456.79f, -17.125147f, 0.1f};
  for (float v : values) {
    const std::string text = formatFloat(v);
    EXPECT_EQ(bitsOf(std::strtof(text.c_str(), nullptr)), bitsOf(v)) << text;
  }
  EXPECT_EQ(formatFloat(100000.0f), "100000");
  EXPECT_EQ(formatFloat(0.95f), "0.95");
  EXPECT_EQ(formatFloat(-4001.0f), "-4001");
  EXPECT_EQ(formatFloatExactly(1.001f), "1.00100005");
}

TEST(CliColourScale, IndexSpansThePaletteAndClampsBeyondTheEnds) {
  const ColourScale scale({20.0f, 40.0f});
  EXPECT_EQ(scale.index(20.0f), 0);
  EXPECT_EQ(scale.index(40.0f), 255);
  EXPECT_EQ(scale.index(30.0f), 128);  // 127.5 rounds up
  EXPECT_EQ(scale.index(-1000.0f), 0);
  EXPECT_EQ(scale.index(1000.0f), 255);
  EXPECT_EQ(scale.index(NAN), 0);
}

TEST(CliColourScale, TicksAreRoundValuesInsideTheRange) {
  struct Case {
    TemperatureRange range;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {{15.0f, 40.0f}, {"15", "20", "25", "30", "35", "40"}},
      {{4.4177055f, 114.99577f}, {"20", "40", "60", "80", "100"}},
      {{-20.0f, 20.0f}, {"-20", "-10", "0", "10", "20"}},
      {{20.0f, 21.0f}, {"20.0", "20.2", "20.4", "20.6", "20.8", "21.0"}},
      {{-0.3f, 0.2f}, {"-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> labels;
    for (const ScaleTick& t : ColourScale(c.range).ticks()) {
      labels.push_back(t.label);
      EXPECT_GE(t.value, c.range.low - 1e-6);
      EXPECT_LE(t.value, c.range.high + 1e-6);
    }
    EXPECT_EQ(labels, c.labels) << c.range.low << ":" << c.range.high;
  }
}

TEST(CliColourScale, RangeTextAcceptsNegativeEnds) {
  const TemperatureRange r = parseTemperatureRange("-20.5:-3");
  EXPECT_EQ(r.low, -20.5f);
  EXPECT_EQ(r.high, -3.0f);
  EXPECT_THROW(parseTemperatureRange(":5"), CliError);
  EXPECT_THROW(parseTemperatureRange("1:nan"), CliError);
  const TemperatureRange flat = spanningRange(30.0f, 30.0f);
  EXPECT_EQ(flat.low, 29.5f);
  EXPECT_EQ(flat.high, 30.5f);
}

TEST(CliPalette, EachRunsFromItsLowToItsHighEndWithoutItsNoDataColour) {
  struct Ends {
    const char* name;
    Rgb low, high;
  };
  for (const Ends& e : {Ends{"iron", {0, 0, 0}, {255, 255, 255}}, Ends{"rainbow", {0, 0, 128}, {255, 0, 0}},
                        Ends{"grey", {0, 0, 0}, {255, 255, 255}}}) {
    const Palette& p = paletteNamed(e.name);
    EXPECT_EQ(p.colours[0], e.low) << e.name;
    EXPECT_EQ(p.colours[255], e.high) << e.name;
    for (const Rgb& c : p.colours) ASSERT_NE(c, p.noData) << e.name;
  }
  const Palette& grey = paletteNamed("grey");
  for (int i = 0; i < 256; ++i) EXPECT_EQ(grey.colours[i], (Rgb{uint8_t(i), uint8_t(i), uint8_t(i)}));
  // Names in any letter case; the names of the help text are the library's.
  EXPECT_EQ(&paletteNamed("Iron"), findPalette("iron"));
  EXPECT_EQ(&paletteNamed("GREY"), &grey);
  EXPECT_EQ(paletteNames(), "iron, rainbow, grey");
  EXPECT_THROW(paletteNamed("jet"), CliError);
  EXPECT_THROW(paletteNamed(""), CliError);
}

TEST(CliBitmapFont, EveryCharacterOfTheLabelsHasItsOwnGlyph) {
  const std::string characters = std::string("0123456789-+.C") + DEGREE_SIGN;
  std::set<GlyphRows> seen;
  for (char c : characters) {
    const GlyphRows& rows = glyphRows(c);
    EXPECT_NE(rows, GlyphRows{}) << c;
    EXPECT_TRUE(seen.insert(rows).second) << c;
    for (uint8_t row : rows) EXPECT_LT(row, 1 << GLYPH_WIDTH) << c;
  }
  EXPECT_EQ(glyphRows(' '), GlyphRows{});
  EXPECT_EQ(textWidth("-20", 2), (3 * GLYPH_ADVANCE - 1) * 2);
}

}  // namespace
}  // namespace irtemp::cli
