#pragma once

// False-colour pictures of a frame, as the tool exports them and the viewer
// hands them out: the names of the palettes, the colour scale and its
// ticks, a tiny bitmap font for the labels, an RGB image and the layout of
// frame and colour bar.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>
#include <irtemp/measurement.hpp>

namespace irtemp::common {

// The names accepted, for help texts and messages: "iron, rainbow, grey".
std::string paletteNames();

struct ScaleTick {
  double value;
  std::string label;
};

// The colour bar of a range (the palette's colour scale: paletteIndex,
// pixelColour): where a temperature lies along it and its round ticks.
class ColourScale {
 public:
  explicit ColourScale(ColourRange range) : m_range(range) {}

  ColourRange range() const { return m_range; }

  // Where a temperature lies along the scale, 0 at low and 1 at high.
  double fraction(double temp) const;

  // Round values inside the range to label the scale with: steps of 1, 2
  // or 5 times a power of ten, about five of them, each labelled with as
  // many decimals as the step needs.
  std::vector<ScaleTick> ticks() const;

 private:
  ColourRange m_range;
};

// An 8-bit RGB picture, row by row from the top, three bytes per pixel.
class RgbImage {
 public:
  RgbImage(int width, int height, Rgb background);

  int width() const { return m_width; }
  int height() const { return m_height; }
  const uint8_t* data() const { return m_pixels.data(); }

  Rgb at(int x, int y) const;
  void set(int x, int y, Rgb colour);
  // Fills the part of the rectangle that lies inside the picture.
  void fillRect(int x, int y, int width, int height, Rgb colour);

 private:
  size_t offset(int x, int y) const {
    return (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 3;
  }

  int m_width;
  int m_height;
  std::vector<uint8_t> m_pixels;
};

// A 5 x 7 pixel font: the printable ASCII characters and the degree sign
// DEGREE_SIGN; any other character is drawn as '?'.
constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 7;
constexpr int GLYPH_ADVANCE = GLYPH_WIDTH + 1;  // one blank column between characters
constexpr char DEGREE_SIGN = '\xB0';

// Row r (0 at the top) of a character; bit 4 is the leftmost column.
using GlyphRows = std::array<uint8_t, GLYPH_HEIGHT>;
const GlyphRows& glyphRows(char c);

// UTF-8 text as the font draws it: ASCII as it is, the degree sign as
// DEGREE_SIGN, any other character as '?'.
std::string fontText(const std::string& utf8);

// Width and height in pixels of text drawn with each font pixel as a
// scale x scale square.
int textWidth(const std::string& text, int scale);
inline int textHeight(int scale) { return GLYPH_HEIGHT * scale; }

// Draws text with its top left corner at (x, y); pixels outside the image
// are left out.
void drawText(RgbImage& image, int x, int y, const std::string& text, int scale, Rgb colour);

// The library's statistics of the whole frame asked for the automatic
// range (automaticRangeOptions): for the default range, the warning about a
// range given and the marks of the hottest and the coldest pixel. A
// refusal of the library (none is expected of a frame it made) throws
// std::runtime_error with its message.
Statistics pictureStatistics(const TemperatureFrame& frame);

// A warning for a range given that lies far outside the frame's measured
// temperatures (every pixel beyond one end, or the frame's span under a
// tenth of the range's), or nothing. s holds the frame's statistics.
std::optional<std::string> rangeWarning(ColourRange range, const Statistics& s, const std::string& unit);

// The text at an end of the colour bar: the range's own value with one
// decimal (two for a range under one degree), in at most LABEL_CHARS
// characters.
constexpr int LABEL_CHARS = 7;
std::string endLabel(double value, double span);

// Where the parts of a false-colour picture lie: the frame, each of its
// pixels a pixelScale x pixelScale square, at the top left; to its right a
// panel of a fixed width with the unit, the colour of temperatures above
// the scale, the colour bar (high end at the top) with its labels, and the
// colour of those below; under both the caption, each line wrapped to the
// width, and the legend of the pixels without an object temperature.
//
// The legend holds a line per entry (a swatch of its colour and its text),
// the pixels without an object temperature last.
struct FalseColourLayout {
  int pixelScale = 1;
  int fontScale = 1;
  int frameWidth = 0;
  int frameHeight = 0;
  int barLeft = 0;
  int barWidth = 0;
  int barTop = 0;     // the row of the scale's high end
  int barBottom = 0;  // the row of its low end
  int aboveTop = 0;   // the swatch of temperatures above the scale
  int belowTop = 0;   // and below it; both barWidth x textHeight
  int labelLeft = 0;
  int captionTop = 0;
  int lineHeight = 0;
  std::vector<std::string> captionLines;  // as the font draws them, legend excluded
  int legendTop = 0;  // the first legend line
  int legendLines = 1;
  int width = 0;
  int height = 0;

  // The row of the bar at which a temperature lies.
  int barRow(const ColourScale& scale, double temp) const;
};

constexpr int MAX_PIXEL_SCALE = 16;
// The panel's colours: background, text and tick marks, outline of the bar.
constexpr Rgb PANEL_BACKGROUND = {24, 24, 24};
constexpr Rgb PANEL_TEXT = {255, 255, 255};
constexpr Rgb BAR_OUTLINE = {160, 160, 160};
// The legend's name of the no-data colour.
extern const char* const NO_DATA_LEGEND;

// For a frame of columns x rows pixels, the caption's lines (UTF-8) and the
// legend entries besides that of the pixels without an object temperature.
FalseColourLayout falseColourLayout(int columns, int rows, int pixelScale, const std::vector<std::string>& caption,
                                    int legendEntries = 0);

// A line of the legend: a swatch and what its colour means (UTF-8).
struct LegendEntry {
  Rgb colour;
  std::string text;
};

// What the picture shows besides the frame.
struct PictureText {
  std::string unit = "\u00b0C";       // above the bar (UTF-8)
  std::vector<std::string> caption;  // file, date, emissivity, range, the figures of marks (UTF-8)
  std::vector<LegendEntry> legend;   // in front of the entry of the pixels without an object temperature
};

// Every pixel takes the palette's colour for it (pixelColour): that of its
// temperature on the scale, the palette's below or above colour beyond it,
// its no-data colour without an object temperature. With an isotherm its
// pixels take ISOTHERM_BAND_COLOUR instead, and so does the part of the bar
// between its ends.
RgbImage renderFalseColour(const TemperatureFrame& frame, const Palette& palette, const ColourScale& scale,
                           int pixelScale, const PictureText& text = PictureText(), const Isotherm* isotherm = nullptr);

}  // namespace irtemp::common
