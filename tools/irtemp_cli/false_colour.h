#pragma once

// False-colour pictures of a frame: the palette chosen on the command line,
// the colour scale and its ticks, a tiny bitmap font for the labels, an RGB
// image and the layout of frame and colour bar.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

namespace irtemp::cli {

// The library's palette of that name, in any letter case. Throws CliError
// (usage error) for any other name.
const Palette& paletteNamed(const std::string& name);

// The names accepted, for help texts and messages: "iron, rainbow, grey".
std::string paletteNames();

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

// A tiny 5 x 7 pixel font for the labels of the colour bar: the digits,
// '-', '+', '.', 'C', the degree sign DEGREE_SIGN and the space. Any other
// character is drawn blank.
constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 7;
constexpr int GLYPH_ADVANCE = GLYPH_WIDTH + 1;  // one blank column between characters
constexpr char DEGREE_SIGN = '\xB0';

// Row r (0 at the top) of a character; bit 4 is the leftmost column.
using GlyphRows = std::array<uint8_t, GLYPH_HEIGHT>;
const GlyphRows& glyphRows(char c);

// Width and height in pixels of text drawn with each font pixel as a
// scale x scale square.
int textWidth(const std::string& text, int scale);
inline int textHeight(int scale) { return GLYPH_HEIGHT * scale; }

// Draws text with its top left corner at (x, y); pixels outside the image
// are left out.
void drawText(RgbImage& image, int x, int y, const std::string& text, int scale, Rgb colour);

// Where the parts of a false-colour picture lie: the frame, each of its
// pixels a pixelScale x pixelScale square, at the top left; to its right a
// panel with the colour bar (high end at the top) and the labels of the
// scale, the unit above the bar.
struct FalseColourLayout {
  int pixelScale = 1;
  int fontScale = 1;
  int frameWidth = 0;
  int frameHeight = 0;
  int barLeft = 0;
  int barWidth = 0;
  int barTop = 0;     // the row of the scale's high end
  int barBottom = 0;  // the row of its low end
  int labelLeft = 0;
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

// For a frame of columns x rows pixels.
FalseColourLayout falseColourLayout(int columns, int rows, int pixelScale, const ColourScale& scale);

// Every pixel measured takes the palette colour of its temperature, every
// other pixel the palette's no-data colour.
RgbImage renderFalseColour(const TemperatureFrame& frame, const Palette& palette, const ColourScale& scale,
                           int pixelScale);

}  // namespace irtemp::cli
