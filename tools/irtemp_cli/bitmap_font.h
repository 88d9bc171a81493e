#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace irtemp::cli {

class RgbImage;
struct Rgb;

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

}  // namespace irtemp::cli
