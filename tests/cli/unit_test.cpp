// The pieces of the tool that the end-to-end tests cannot pin down alone:
// number texts that read back exactly, the colour scale and its ticks, the
// palettes by name and the font.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>

#include "common/false_colour.h"
#include "common/marks.h"
#include "irtemp_cli/batch.h"
#include "irtemp_cli/command_line.h"
#include "irtemp_cli/media.h"
#include "irtemp_cli/picture_options.h"
#include "irtemp_cli/reporting.h"
#include "support/numbers.h"

namespace irtemp::test {

using namespace irtemp::cli;
namespace {

TEST(CliNumberFormat, FloatsReadBackBitForBit) {
  const float values[] = {0.0f,    -0.0f,       0.95f,   0.6f,      25.0f,    -4001.0f,  4001.0f, 1.00100005f,
                          1e-7f,   3.4028235e38f, FLT_MIN, 1e-45f,    100000.0f, 123456.79f, -17.125147f, 0.1f};
  for (float v : values) {
    const std::string text = formatFloat(v);
    // Bits are compared because == takes -0.0 and 0.0 as equal and would miss a lost sign.
    EXPECT_EQ(bitsOf(std::strtof(text.c_str(), nullptr)), bitsOf(v)) << text;
  }
  EXPECT_EQ(formatFloat(100000.0f), "100000");
  EXPECT_EQ(formatFloat(0.95f), "0.95");
  EXPECT_EQ(formatFloat(-4001.0f), "-4001");
}

TEST(CliColourScale, TicksAreRoundValuesInsideTheRange) {
  struct Case {
    ColourRange range;
    std::vector<std::string> labels;
  };
  // Ticks are multiples of a round step, and the ends get one only where they fall on it:
  // 4.4177055 to 114.99577 starts at 20 and stops at 100. Labels of one scale share their
  // decimals, so a step of 0.2 gives "20.0" and not "20", and zero must not come out as "-0.0".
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
      // The slack allows for rounding in a tick that lies on an end; it is far below the smallest
      // step here, 0.1.
      EXPECT_GE(t.value, c.range.low - 1e-6);
      EXPECT_LE(t.value, c.range.high + 1e-6);
    }
    EXPECT_EQ(labels, c.labels) << c.range.low << ":" << c.range.high;
  }
}

TEST(CliColourScale, RangeTextAcceptsNegativeEnds) {
  const ColourRange r = parseColourRange("-20.5:-3");
  EXPECT_EQ(r.low, -20.5f);
  EXPECT_EQ(r.high, -3.0f);
  // An empty end is refused, and so is "nan", which strtof would read as a number.
  EXPECT_THROW(parseColourRange(":5"), CliError);
  EXPECT_THROW(parseColourRange("1:nan"), CliError);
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
    // A palette entry equal to the no-data colour would make a measured pixel look like one
    // without a temperature.
    for (const Rgb& c : p.colours) ASSERT_NE(c, p.noData) << e.name;
  }
  const Palette& grey = paletteNamed("grey");
  for (int i = 0; i < 256; ++i) EXPECT_EQ(grey.colours[i], (Rgb{uint8_t(i), uint8_t(i), uint8_t(i)}));
  // Names in any letter case; the names of the help text are the library's.
  EXPECT_EQ(&paletteNamed("Iron"), findPalette("iron"));
  // Addresses are compared, so a lookup must return the one shared palette and not a copy.
  EXPECT_EQ(&paletteNamed("GREY"), &grey);
  EXPECT_EQ(paletteNames(), "iron, rainbow, grey");
  EXPECT_THROW(paletteNamed("jet"), CliError);
  EXPECT_THROW(paletteNamed(""), CliError);
}

TEST(CliNumberFormat, JsonHoldsTheShortestTextOfAFloat) {
  // Widened to double as it is, 0.95f would be dumped as 0.949999988079071.
  EXPECT_EQ(nlohmann::json(jsonFloat(0.95f)).dump(), "0.95");
  // The JSON writer marks a floating-point number with ".0", so this text differs from
  // formatFloat's "100000".
  EXPECT_EQ(nlohmann::json(jsonFloat(100000.0f)).dump(), "100000.0");
  EXPECT_EQ(nlohmann::json(jsonFloat(-17.125147f)).dump(), "-17.125147");
  for (float v : {0.6f, 1.0009999f, 114.99577f, 1e-7f}) {
    EXPECT_EQ(bitsOf(nlohmann::json::parse(nlohmann::json(jsonFloat(v)).dump()).get<float>()), bitsOf(v));
  }
  EXPECT_EQ(countText(0, "pixel"), "0 pixels");
  EXPECT_EQ(countText(1, "pixel"), "1 pixel");
  EXPECT_EQ(countText(2, "file"), "2 files");
}

TEST(CliUnits, EachUnitAndItsWay) {
  struct Case {
    const char* text;
    Unit unit;
    const char* letter;
    double at100;
  };
  for (const Case& c : {Case{"C", Unit::Celsius, "C", 100.0}, Case{"c", Unit::Celsius, "C", 100.0},
                        Case{"F", Unit::Fahrenheit, "F", 212.0}, Case{"k", Unit::Kelvin, "K", 373.15}}) {
    ASSERT_TRUE(parseUnit(c.text).has_value()) << c.text;
    EXPECT_EQ(*parseUnit(c.text), c.unit);
    EXPECT_STREQ(unitLetter(c.unit), c.letter);
    // The way out must be exact, 100 x 9/5 + 32 = 212 and 100 + 273.15 = 373.15, while the way
    // back may lose the last bits in the subtraction.
    EXPECT_EQ(inUnit(100.0, c.unit), c.at100);
    EXPECT_NEAR(toCelsius(c.at100, c.unit), 100.0, 1e-12);
  }
  EXPECT_FALSE(parseUnit("R").has_value());
  EXPECT_FALSE(parseUnit("").has_value());
  // A span is a difference and takes no offset: 10 degrees C are 10 x 9/5 = 18 degrees F, not 50.
  EXPECT_EQ(spanInUnit(10.0, Unit::Fahrenheit), 18.0);
  EXPECT_EQ(spanInUnit(10.0, Unit::Kelvin), 10.0);
}

TEST(CliCsv, CellsThatHoldSeparatorsAreQuoted) {
  EXPECT_EQ(csvCell("ok"), "ok");
  EXPECT_EQ(csvCell("rect 1,2,3,4"), "\"rect 1,2,3,4\"");
  // A quote inside a cell is doubled and the cell is then quoted as a whole; a line break stays as
  // it is within the quotes.
  EXPECT_EQ(csvCell("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(csvCell("two\nlines"), "\"two\nlines\"");
}

// Makes a frame one row high, with a pixel for each temperature. Both vectors must have the same
// length, as the width comes from the temperatures alone.
TemperatureFrame frameOf(const std::vector<float>& temps, const std::vector<Outcome>& outcomes) {
  TemperatureFrame f;
  f.width = static_cast<int>(temps.size());
  f.height = 1;
  f.temps = temps;
  f.outcomes = outcomes;
  return f;
}

TEST(CliColourScale, ARangeFarFromTheFrameIsWarnedAbout) {
  const TemperatureFrame f = frameOf({20.0f, 30.0f}, {Outcome::Measured, Outcome::Measured});
  struct Case {
    ColourRange range;
    const char* warning;  // nullptr: none
  };
  // The frame spans 20 to 30, 10 degrees. On 0:100 that is 10/100, exactly a tenth, and still
  // passes without a warning; on -500:500 it is 10/1000 and is warned about. A range wholly to one
  // side of the frame gets its own text.
  const Case cases[] = {
      {{15.0f, 35.0f}, nullptr},
      {{0.0f, 100.0f}, nullptr},  // the frame takes a tenth of the scale
      {{100.0f, 200.0f}, "--range 100:200 lies above the frame's temperatures, 20 to 30 \u00b0C: every pixel takes the "
                         "colour below the scale"},
      {{-50.0f, 10.0f}, "--range -50:10 lies below the frame's temperatures, 20 to 30 \u00b0C: every pixel takes the "
                        "colour above the scale"},
      {{-500.0f, 500.0f}, "--range -500:500 lies far outside the frame's temperatures, 20 to 30 \u00b0C: they take "
                          "less than a tenth of the scale"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> w = rangeWarning(c.range, pictureStatistics(f), "\u00b0C");
    if (c.warning == nullptr) {
      // The message is evaluated only when the check fails, and then w holds a value to
      // dereference.
      EXPECT_FALSE(w.has_value()) << *w;
    } else {
      // The fallback text turns a missing warning into a readable mismatch, where value() would
      // throw.
      EXPECT_EQ(w.value_or("(none)"), c.warning);
    }
  }
}

TEST(CliColourScale, EndLabelsFitTheirColumn) {
  // The second argument is the span of the scale and sets the decimals: one for 14, two for 0.5. A
  // label too long for its column gives up decimals first, 123456.7 becoming "123457", and then
  // takes an exponent. There the sign costs a digit: 12345678 gives "1.2e+07", its negative only
  // "-1e+07".
  EXPECT_EQ(endLabel(21.34, 14.0), "21.3");
  EXPECT_EQ(endLabel(-20.0, 60.0), "-20.0");
  EXPECT_EQ(endLabel(21.346, 0.5), "21.35");
  EXPECT_EQ(endLabel(-1234.5, 5000.0), "-1234.5");
  EXPECT_EQ(endLabel(123456.7, 1e6), "123457");
  EXPECT_EQ(endLabel(-12345678.0, 1e8), "-1e+07");
  EXPECT_EQ(endLabel(12345678.0, 1e8), "1.2e+07");
  for (double v : {0.0, 4000.0, -273.15, 1e9, -1e12}) {
    EXPECT_LE(endLabel(v, 100.0).size(), static_cast<size_t>(LABEL_CHARS)) << v;
  }
}

TEST(CliBitmapFont, EveryPrintableCharacterHasItsOwnGlyph) {
  std::set<GlyphRows> seen;
  // From '!' to '~'. The space is left out because its glyph is blank, which the check below would
  // refuse.
  for (int c = 0x21; c < 0x7F; ++c) {
    const GlyphRows& rows = glyphRows(static_cast<char>(c));
    EXPECT_NE(rows, GlyphRows{}) << static_cast<char>(c);
    // The insertion reports false for a glyph already seen, so two characters drawn alike fail
    // here.
    EXPECT_TRUE(seen.insert(rows).second) << static_cast<char>(c);
  }
  EXPECT_EQ(glyphRows('\x01'), glyphRows('?'));
  // The degree sign and each accented letter are two bytes in UTF-8 but must become one character,
  // or text widths would be wrong.
  EXPECT_EQ(fontText("25 \u00b0C, \u00e9t\u00e9"), std::string("25 ") + DEGREE_SIGN + "C, ?t?");
}

TEST(CliBitmapFont, EveryCharacterOfTheLabelsHasItsOwnGlyph) {
  const std::string characters = std::string("0123456789-+.C") + DEGREE_SIGN;
  std::set<GlyphRows> seen;
  for (char c : characters) {
    const GlyphRows& rows = glyphRows(c);
    EXPECT_NE(rows, GlyphRows{}) << c;
    EXPECT_TRUE(seen.insert(rows).second) << c;
    // Each row is a bit mask, and a bit at GLYPH_WIDTH or above would lie outside the glyph's
    // columns.
    for (uint8_t row : rows) EXPECT_LT(row, 1 << GLYPH_WIDTH) << c;
  }
  EXPECT_EQ(glyphRows(' '), GlyphRows{});
  // Three characters take three advances less the gap of 1 after the last one, and the scale of 2
  // applies to the whole.
  EXPECT_EQ(textWidth("-20", 2), (3 * GLYPH_ADVANCE - 1) * 2);
}

}  // namespace
}  // namespace irtemp::test
