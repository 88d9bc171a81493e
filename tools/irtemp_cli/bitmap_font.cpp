/*
 * Turns short label text into squares of pixels: a constant table maps a character to rows of
 * bits, and drawing looks up each character in turn and fills one square per set bit. Measuring
 * and drawing use the same advance, so a label can be placed by its width before it is drawn.
 */
#include "irtemp_cli/bitmap_font.h"

#include "irtemp_cli/rgb_image.h"

namespace irtemp::cli {

namespace {

struct Glyph {
  char c;
  GlyphRows rows;
};

// clang-format off
const Glyph GLYPHS[] = {
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}},
    {'-', {0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}},
    {'+', {0b00000, 0b00100, 0b00100, 0b11111, 0b00100, 0b00100, 0b00000}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},
    {'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}},
    {DEGREE_SIGN, {0b01100, 0b10010, 0b10010, 0b01100, 0b00000, 0b00000, 0b00000}},
};
// clang-format on

const GlyphRows BLANK = {};

}  // namespace

// Searches the table in order. The reference returned points at static data, so it stays valid
// after the call.
const GlyphRows& glyphRows(char c) {
  for (const Glyph& g : GLYPHS) {
    if (g.c == c) return g.rows;
  }
  return BLANK;
}

int textWidth(const std::string& text, int scale) {
  if (text.empty()) return 0;
  // The blank column after the last character is not counted: "20.5" at scale 2 is (4 * 6 - 1) * 2
  // = 46 pixels wide.
  return (static_cast<int>(text.size()) * GLYPH_ADVANCE - 1) * scale;
}

void drawText(RgbImage& image, int x, int y, const std::string& text, int scale, Rgb colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const GlyphRows& rows = glyphRows(text[i]);
    const int left = x + static_cast<int>(i) * GLYPH_ADVANCE * scale;
    for (int r = 0; r < GLYPH_HEIGHT; ++r) {
      for (int c = 0; c < GLYPH_WIDTH; ++c) {
        // Column c is bit 4 - c: the top row of '1', 0b00100, is set at c = 2 alone. Unset bits
        // are skipped, so the background shows through.
        if ((rows[r] >> (GLYPH_WIDTH - 1 - c) & 1) == 0) continue;
        image.fillRect(left + c * scale, y + r * scale, scale, scale, colour);
      }
    }
  }
}

}  // namespace irtemp::cli
