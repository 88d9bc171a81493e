#pragma once

// False-colour pictures of a frame, as the tool exports them and the viewer
// shows them as a picture: the colour scale and its ticks, a tiny bitmap font for the labels, an RGB
// image and the layout of frame and colour bar.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>
#include <irtemp/measurement.hpp>

namespace irtemp::common {

// A refusal of the library while a picture is drawn (none is expected of a
// frame that it made): its message.
class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};


// The temperatures that the palette spans: low maps to its first colour,
// high to its last.
struct TemperatureRange {
  float low = 0.0f;
  float high = 0.0f;
};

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
  // scale, temperatures beyond either end taking the end's index.
  int index(float temp) const;
  bool below(float temp) const { return temp < m_range.low; }
  bool above(float temp) const { return temp > m_range.high; }
  // Where a temperature lies along the scale, 0 at low and 1 at high.
  double fraction(double temp) const;

  // Round values inside the range to label the scale with: steps of 1, 2
  // or 5 times a power of ten, about five of them, each labelled with as
  // many decimals as the step needs.
  std::vector<ScaleTick> ticks() const;

 private:
  TemperatureRange m_range;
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

// The colours of pixels measured below and above the scale: none of them
// among the palette's 256 colours, nor its no-data colour.
struct RangeColours {
  Rgb below;
  Rgb above;
};
RangeColours rangeColours(const Palette& palette);

// What a picture takes from its frame: the library's statistics of the
// whole frame with its 1st and 99th percentile, for the default range, the
// warning about a range given and the marks of the hottest and the coldest
// pixel. A refusal of the library (none is expected of a frame it made)
// throws PictureError.
Statistics pictureStatistics(const TemperatureFrame& frame);

// The default range of a picture: the 1st to the 99th percentile of the
// measured temperatures (linear interpolation between the closest ranks),
// so that one hot spot does not squeeze the scene into a few colours; a
// frame of one temperature is widened as spanningRange does. Nothing when
// no pixel was measured. s is the frame's pictureStatistics.
std::optional<TemperatureRange> robustRange(const Statistics& s);
std::optional<TemperatureRange> robustRange(const TemperatureFrame& frame);

// A warning for a range given that lies far outside the frame's measured
// temperatures (every pixel beyond one end, or the frame's span under a
// tenth of the range's), or nothing. s holds the frame's statistics.
std::optional<std::string> rangeWarning(TemperatureRange range, const Statistics& s, const std::string& unit);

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

// The colour of an isotherm's band, over the grey palette: none of its
// colours, nor its range or no-data colours.
constexpr Rgb ISOTHERM_COLOUR = {255, 200, 0};

// Every pixel measured inside the scale takes the palette colour of its
// temperature, those below or above it the range colours, every other
// pixel the palette's no-data colour. With an isotherm its pixels take
// ISOTHERM_COLOUR instead, and so does the part of the bar between its
// ends.
RgbImage renderFalseColour(const TemperatureFrame& frame, const Palette& palette, const ColourScale& scale,
                           int pixelScale, const PictureText& text = PictureText(), const Isotherm* isotherm = nullptr);

}  // namespace irtemp::common
