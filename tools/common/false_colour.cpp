/*
 * Draws a temperature frame as a colour picture with a colour bar, tick labels, a caption and a
 * legend. falseColourLayout first fixes every position from the frame size, the pixel scale and
 * the wrapped caption; renderFalseColour then allocates an image of that size and paints it back
 * to front, later fills covering earlier ones. ColourScale maps temperatures to fractions of the
 * range, which the layout's barRow turns into rows of the bar. Text goes through fontText first,
 * which leaves one char per glyph, so that widths and line breaks can be counted in chars. All
 * drawing ends in RgbImage::set, which drops pixels outside the picture.
 */
#include "common/false_colour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

#include <irtemp/measurement.hpp>

#include <stdexcept>

namespace irtemp::common {

// The palettes.

std::string paletteNames() {
  std::string names;
  for (const Palette* p : palettes()) names += (names.empty() ? "" : ", ") + std::string(p->name);
  return names;
}

// The colour scale.

namespace {

constexpr int WANTED_TICKS = 5;

}  // namespace

// 0 at the low end and 1 at the high end, but not clamped: a temperature outside the range gives
// less than 0 or more than 1, and barRow does the clamping. The ends of the range must differ.
double ColourScale::fraction(double temp) const {
  return (temp - m_range.low) / (static_cast<double>(m_range.high) - m_range.low);
}

// Picks a step of 1, 2, 5 or 10 times a power of ten near a fifth of the span, then lists its
// multiples inside the range. For 20 to 37 the rough step is 3.4, which becomes 5, and the ticks
// are 20, 25, 30 and 35.
std::vector<ScaleTick> ColourScale::ticks() const {
  const double low = m_range.low;
  const double high = m_range.high;
  const double rough = (high - low) / WANTED_TICKS;
  const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
  const double normal = rough / magnitude;
  const double step = (normal < 1.5 ? 1.0 : normal < 3.0 ? 2.0 : normal < 7.0 ? 5.0 : 10.0) * magnitude;
  // As many decimals as the step needs: 5 needs none, 0.5 needs one. The small addition keeps a
  // step of 0.1, whose logarithm may come out a hair below -1, from getting two.
  const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));

  std::vector<ScaleTick> ticks;
  // The tolerance keeps a tick that lies on the low end when the division lands slightly above a
  // whole number. Each value is then k times the step rather than a running sum, so rounding
  // errors do not add up.
  const double first = std::ceil(low / step - 1e-9);
  for (double k = first;; k += 1.0) {
    double value = k * step;
    if (value > high + step * 1e-9) break;
    if (std::fabs(value) < step * 1e-9) value = 0.0;  // no "-0"
    char label[64];
    std::snprintf(label, sizeof label, "%.*f", decimals, value);
    ticks.push_back({value, label});
  }
  return ticks;
}

// The picture.

RgbImage::RgbImage(int width, int height, Rgb background)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
  fillRect(0, 0, width, height, background);
}

// The caller must pass a point inside the picture; the bounds test that set makes is not made
// here.
Rgb RgbImage::at(int x, int y) const {
  const size_t o = offset(x, y);
  return {m_pixels[o], m_pixels[o + 1], m_pixels[o + 2]};
}

// Points outside the picture are dropped silently, so drawing code may run over the edges.
void RgbImage::set(int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  const size_t o = offset(x, y);
  m_pixels[o] = colour.r;
  m_pixels[o + 1] = colour.g;
  m_pixels[o + 2] = colour.b;
}

// Clips the rectangle before the loops. The right and bottom ends are exclusive: x = -2 with width
// 5 fills columns 0 to 2, and a width or height of zero or less fills nothing.
void RgbImage::fillRect(int x, int y, int width, int height, Rgb colour) {
  const int x0 = std::max(x, 0);
  const int y0 = std::max(y, 0);
  const int x1 = std::min(x + width, m_width);
  const int y1 = std::min(y + height, m_height);
  for (int yy = y0; yy < y1; ++yy) {
    for (int xx = x0; xx < x1; ++xx) set(xx, yy, colour);
  }
}

// The font.

namespace {

// One character as seven rows of five bits, the highest of the five being the leftmost pixel. The
// table below is looked up by position, so its entries must run without a gap from the space
// (0x20) to '~' (0x7E), with the degree sign last.
struct Glyph {
  char c;
  GlyphRows rows;
};

// clang-format off
const Glyph GLYPHS[] = {
    {' ', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000}},
    {'!', {0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00000, 0b00100}},
    {'"', {0b01010, 0b01010, 0b01010, 0b00000, 0b00000, 0b00000, 0b00000}},
    {'#', {0b01010, 0b01010, 0b11111, 0b01010, 0b11111, 0b01010, 0b01010}},
    {'$', {0b00100, 0b01111, 0b10100, 0b01110, 0b00101, 0b11110, 0b00100}},
    {'%', {0b11000, 0b11001, 0b00010, 0b00100, 0b01000, 0b10011, 0b00011}},
    {'&', {0b01100, 0b10010, 0b10100, 0b01000, 0b10101, 0b10010, 0b01101}},
    {'\'', {0b00100, 0b00100, 0b01000, 0b00000, 0b00000, 0b00000, 0b00000}},
    {'(', {0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0b00100, 0b00010}},
    {')', {0b01000, 0b00100, 0b00010, 0b00010, 0b00010, 0b00100, 0b01000}},
    {'*', {0b00000, 0b00100, 0b10101, 0b01110, 0b10101, 0b00100, 0b00000}},
    {'+', {0b00000, 0b00100, 0b00100, 0b11111, 0b00100, 0b00100, 0b00000}},
    {',', {0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b00100, 0b01000}},
    {'-', {0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},
    {'/', {0b00000, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b00000}},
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
    {':', {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}},
    {';', {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b00100, 0b01000}},
    {'<', {0b00010, 0b00100, 0b01000, 0b10000, 0b01000, 0b00100, 0b00010}},
    {'=', {0b00000, 0b00000, 0b11111, 0b00000, 0b11111, 0b00000, 0b00000}},
    {'>', {0b01000, 0b00100, 0b00010, 0b00001, 0b00010, 0b00100, 0b01000}},
    {'?', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b00000, 0b00100}},
    {'@', {0b01110, 0b10001, 0b00001, 0b01101, 0b10101, 0b10101, 0b01110}},
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'B', {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}},
    {'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}},
    {'D', {0b11100, 0b10010, 0b10001, 0b10001, 0b10001, 0b10010, 0b11100}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
    {'F', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'G', {0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111}},
    {'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'I', {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'J', {0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}},
    {'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}},
    {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},
    {'M', {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}},
    {'N', {0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001}},
    {'O', {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'P', {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'Q', {0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
    {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}},
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'U', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}},
    {'X', {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001}},
    {'Y', {0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100}},
    {'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}},
    {'[', {0b01110, 0b01000, 0b01000, 0b01000, 0b01000, 0b01000, 0b01110}},
    {'\\', {0b00000, 0b10000, 0b01000, 0b00100, 0b00010, 0b00001, 0b00000}},
    {']', {0b01110, 0b00010, 0b00010, 0b00010, 0b00010, 0b00010, 0b01110}},
    {'^', {0b00100, 0b01010, 0b10001, 0b00000, 0b00000, 0b00000, 0b00000}},
    {'_', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b11111}},
    {'`', {0b01000, 0b00100, 0b00010, 0b00000, 0b00000, 0b00000, 0b00000}},
    {'a', {0b00000, 0b00000, 0b01110, 0b00001, 0b01111, 0b10001, 0b01111}},
    {'b', {0b10000, 0b10000, 0b10110, 0b11001, 0b10001, 0b10001, 0b11110}},
    {'c', {0b00000, 0b00000, 0b01110, 0b10000, 0b10000, 0b10001, 0b01110}},
    {'d', {0b00001, 0b00001, 0b01101, 0b10011, 0b10001, 0b10001, 0b01111}},
    {'e', {0b00000, 0b00000, 0b01110, 0b10001, 0b11111, 0b10000, 0b01110}},
    {'f', {0b00110, 0b01001, 0b01000, 0b11100, 0b01000, 0b01000, 0b01000}},
    {'g', {0b00000, 0b01111, 0b10001, 0b10001, 0b01111, 0b00001, 0b01110}},
    {'h', {0b10000, 0b10000, 0b10110, 0b11001, 0b10001, 0b10001, 0b10001}},
    {'i', {0b00100, 0b00000, 0b01100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'j', {0b00010, 0b00000, 0b00110, 0b00010, 0b00010, 0b10010, 0b01100}},
    {'k', {0b10000, 0b10000, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010}},
    {'l', {0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'m', {0b00000, 0b00000, 0b11010, 0b10101, 0b10101, 0b10001, 0b10001}},
    {'n', {0b00000, 0b00000, 0b10110, 0b11001, 0b10001, 0b10001, 0b10001}},
    {'o', {0b00000, 0b00000, 0b01110, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'p', {0b00000, 0b00000, 0b11110, 0b10001, 0b11110, 0b10000, 0b10000}},
    {'q', {0b00000, 0b00000, 0b01101, 0b10011, 0b01111, 0b00001, 0b00001}},
    {'r', {0b00000, 0b00000, 0b10110, 0b11001, 0b10000, 0b10000, 0b10000}},
    {'s', {0b00000, 0b00000, 0b01110, 0b10000, 0b01110, 0b00001, 0b11110}},
    {'t', {0b01000, 0b01000, 0b11100, 0b01000, 0b01000, 0b01001, 0b00110}},
    {'u', {0b00000, 0b00000, 0b10001, 0b10001, 0b10001, 0b10011, 0b01101}},
    {'v', {0b00000, 0b00000, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'w', {0b00000, 0b00000, 0b10001, 0b10001, 0b10101, 0b10101, 0b01010}},
    {'x', {0b00000, 0b00000, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001}},
    {'y', {0b00000, 0b00000, 0b10001, 0b10001, 0b01111, 0b00001, 0b01110}},
    {'z', {0b00000, 0b00000, 0b11111, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'{', {0b00010, 0b00100, 0b00100, 0b01000, 0b00100, 0b00100, 0b00010}},
    {'|', {0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'}', {0b01000, 0b00100, 0b00100, 0b00010, 0b00100, 0b00100, 0b01000}},
    {'~', {0b00000, 0b00000, 0b01000, 0b10101, 0b00010, 0b00000, 0b00000}},
    {DEGREE_SIGN, {0b01100, 0b10010, 0b10010, 0b01100, 0b00000, 0b00000, 0b00000}},
};
// clang-format on

}  // namespace

// Printable ASCII is found by its distance from the space, so 'A' (0x41) is entry 33. The degree
// sign takes the last entry and everything else shows as '?', so a caller gets a glyph for any
// char.
const GlyphRows& glyphRows(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u < 0x7F) return GLYPHS[u - 0x20].rows;
  if (c == DEGREE_SIGN) return GLYPHS[sizeof GLYPHS / sizeof GLYPHS[0] - 1].rows;
  return GLYPHS['?' - 0x20].rows;
}

// Reduces UTF-8 to one char per character, the form that textWidth, wrapCaption and drawText count
// on. The six bytes of "25 °C" become five chars; characters that the font lacks become '?'.
std::string fontText(const std::string& utf8) {
  std::string text;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      text += static_cast<char>(c);
      ++i;
      continue;
    }
    // A character of several bytes: its lead byte tells how many.
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // U+00B0 is the byte pair C2 B0. The size test comes before the read of the second byte, since
    // the text may end right after the lead byte.
    const bool degree = length == 2 && i + 1 < utf8.size() && c == 0xC2 &&
                        static_cast<unsigned char>(utf8[i + 1]) == 0xB0;
    text += degree ? DEGREE_SIGN : '?';
    // A stray continuation byte counts as one character of its own. A sequence cut off by the end
    // of the text moves i past the size, which ends the loop.
    i += length;
  }
  return text;
}

// The last character has no gap behind it, hence one column less, itself scaled: at scale 2 the
// width shrinks by 2 pixels.
int textWidth(const std::string& text, int scale) {
  if (text.empty()) return 0;
  return (static_cast<int>(text.size()) * GLYPH_ADVANCE - 1) * scale;
}

// Expects text that fontText has converted, since it draws one glyph for each char. Only the set
// bits are painted, so the background shows through between them.
void drawText(RgbImage& image, int x, int y, const std::string& text, int scale, Rgb colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const GlyphRows& rows = glyphRows(text[i]);
    const int left = x + static_cast<int>(i) * GLYPH_ADVANCE * scale;
    for (int r = 0; r < GLYPH_HEIGHT; ++r) {
      for (int c = 0; c < GLYPH_WIDTH; ++c) {
        // Column 0 is the highest bit, so the shift falls as c grows. The outer parentheses are
        // needed because == binds tighter than &.
        if ((rows[r] >> (GLYPH_WIDTH - 1 - c) & 1) == 0) continue;
        image.fillRect(left + c * scale, y + r * scale, scale, scale, colour);
      }
    }
  }
}

// The default range.

Statistics pictureStatistics(const TemperatureFrame& frame) {
  Result<Statistics> s = statistics(frame, automaticRangeOptions());
  // Here the library's error result becomes an exception, so callers get statistics or a throw.
  if (!s) throw std::runtime_error(s.error().message);
  return std::move(s).value();
}

// Returns the first warning that applies: range wholly above the frame, wholly below it, or
// sharing too little with it. Without measured pixels there is nothing to compare, and that test
// must come first because minimum and maximum are dereferenced right after it.
std::optional<std::string> rangeWarning(ColourRange range, const Statistics& s, const std::string& unit) {
  if (s.measured == 0) return std::nullopt;
  const float low = s.minimum->temp;
  const float high = s.maximum->temp;
  const std::string frameText = "the frame's temperatures, " + shortestText(low) + " to " + shortestText(high) +
                                " " + unit;
  const std::string rangeText = "--range " + shortestText(range.low) + ":" + shortestText(range.high);
  if (high < range.low) {
    return rangeText + " lies above " + frameText + ": every pixel takes the colour below the scale";
  }
  if (low > range.high) {
    return rangeText + " lies below " + frameText + ": every pixel takes the colour above the scale";
  }
  // The part that frame and range have in common. A frame of 95 to 130 against a range of 0 to 100
  // shares 5, less than a tenth, and warns; one of 20 to 30 shares exactly a tenth and does not.
  const double span = static_cast<double>(std::min(high, range.high)) - std::max(low, range.low);
  if (span * 10.0 < static_cast<double>(range.high) - range.low) {
    return rangeText + " lies far outside " + frameText + ": they take less than a tenth of the scale";
  }
  return std::nullopt;
}

// Tries ever shorter formats until one fits into LABEL_CHARS: one decimal, none, then exponents. A
// span below 1 starts with two decimals, as the ends could look alike otherwise: 36.6 reads
// "36.60" there and "36.6" on a wider scale.
std::string endLabel(double value, double span) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", span < 1.0 ? 2 : 1, value);
  if (std::strlen(text) > static_cast<size_t>(LABEL_CHARS)) std::snprintf(text, sizeof text, "%.0f", value);
  if (std::strlen(text) > static_cast<size_t>(LABEL_CHARS)) std::snprintf(text, sizeof text, "%.1e", value);
  if (std::strlen(text) > static_cast<size_t>(LABEL_CHARS)) std::snprintf(text, sizeof text, "%.0e", value);
  return text;
}

// Frame, colour bar and caption.

namespace {

// These distances are in pixels of the finished picture and do not grow with the font scale.
constexpr int PADDING = 12;
constexpr int TICK_LENGTH = 4;
// Ticks point into the bar from its left, so that a tick is never read as
// the minus sign of its label.
constexpr int LABEL_GAP = 6;
constexpr int SWATCH_GAP = 4;

// Lines of at most width pixels: words wrapped at spaces, a word too long
// for a line cut, the first item (the file) shortened at its start.
std::vector<std::string> wrapCaption(const std::vector<std::string>& items, int width, int scale) {
  // The inverse of textWidth: the most characters whose width, without the gap behind the last
  // one, still fits. At least 1, so that the cutting loop below makes progress.
  const size_t chars = static_cast<size_t>(std::max(1, (width + scale) / (GLYPH_ADVANCE * scale)));
  std::vector<std::string> lines;
  for (size_t k = 0; k < items.size(); ++k) {
    const std::string text = fontText(items[k]);
    if (k == 0) {
      // The end of the first item is kept, three characters being given up for the dots: with room
      // for 10, "abcdefghijkl" becomes "...fghijkl".
      lines.push_back(text.size() <= chars ? text : "..." + text.substr(text.size() - (chars > 3 ? chars - 3 : 0)));
      continue;
    }
    std::string line;
    size_t at = 0;
    // The last word sets at to one past the size, which ends the loop. An empty item passes once
    // with an empty word and adds no line.
    while (at <= text.size()) {
      size_t end = text.find(' ', at);
      if (end == std::string::npos) end = text.size();
      std::string word = text.substr(at, end - at);
      at = end + 1;
      if (!line.empty() && line.size() + 1 + word.size() > chars) {
        lines.push_back(line);
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
      // Cuts a word that is longer than a whole line: with 4 characters a line, "abcdefghij" gives
      // "abcd" and "efgh", while "ij" stays in line for the next words to join.
      while (line.size() > chars) {
        lines.push_back(line.substr(0, chars));
        line = line.substr(chars);
      }
    }
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace

// Names the palette's noData colour in the legend row that renderFalseColour adds behind the
// caller's entries.
const char* const NO_DATA_LEGEND = "no object temperature";

// Rows count downwards, so a hotter temperature gets a smaller row: with the bar from 40 to 240, a
// fraction of 0.25 lands on row 190. Temperatures beyond the scale land on the nearer end.
int FalseColourLayout::barRow(const ColourScale& scale, double temp) const {
  const double f = std::clamp(scale.fraction(temp), 0.0, 1.0);
  return barBottom - static_cast<int>(std::lround(f * (barBottom - barTop)));
}

FalseColourLayout falseColourLayout(int columns, int rows, int pixelScale, const std::vector<std::string>& caption,
                                    int legendEntries) {
  // The fields build on one another, so their order matters: the width needs the label column, the
  // caption's line breaks need the width, and the height needs the number of caption lines.
  FalseColourLayout l;
  l.pixelScale = pixelScale;
  l.fontScale = pixelScale >= 3 ? 2 : 1;
  l.frameWidth = columns * pixelScale;
  l.frameHeight = rows * pixelScale;
  const int textH = textHeight(l.fontScale);
  l.barWidth = 5 * l.fontScale * 2;
  l.barLeft = l.frameWidth + PADDING + TICK_LENGTH;
  // The unit at the top; the swatch of temperatures above the scale, the
  // bar, the swatch of those below; the labels of the bar's ends may reach
  // half their height beyond it.
  l.aboveTop = PADDING + textH + PADDING / 2;
  l.barTop = l.aboveTop + textH + textH / 2 + SWATCH_GAP;
  // The lower swatch is placed upwards from the frame's bottom edge and the bar takes what is left
  // between the swatches, so its length follows the frame's height.
  l.belowTop = l.frameHeight - PADDING / 2 - textH;
  l.barBottom = l.belowTop - textH / 2 - SWATCH_GAP;
  l.labelLeft = l.barLeft + l.barWidth + 1 + LABEL_GAP;
  // A fixed width, whatever the labels say.
  l.width = l.labelLeft + textWidth(std::string(LABEL_CHARS, '0'), l.fontScale) + PADDING;
  l.lineHeight = textH + 3 * l.fontScale;
  l.captionTop = l.frameHeight + PADDING / 2;
  // Half the padding stays free on either side. The wrapped lines are kept in the layout, so that
  // the renderer draws exactly the lines whose height was counted.
  l.captionLines = wrapCaption(caption, l.width - PADDING, l.fontScale);
  l.legendTop = l.captionTop + static_cast<int>(l.captionLines.size()) * l.lineHeight;
  // The extra line is the one for pixels without data, present even when the caller has no
  // entries.
  l.legendLines = 1 + std::max(legendEntries, 0);
  l.height = l.legendTop + l.legendLines * l.lineHeight + PADDING / 2;
  return l;
}

// isotherm may be null, and then no band is drawn; otherwise its mask needs an entry for every
// pixel of the frame, as it is read by the frame's own index.
RgbImage renderFalseColour(const TemperatureFrame& frame, const Palette& palette, const ColourScale& scale,
                           int pixelScale, const PictureText& text, const Isotherm* isotherm) {
  const FalseColourLayout l =
      falseColourLayout(frame.width, frame.height, pixelScale, text.caption, static_cast<int>(text.legend.size()));
  RgbImage image(l.width, l.height, PANEL_BACKGROUND);

  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      Rgb colour = pixelColour(palette, scale.range(), frame.outcomeAt(x, y), frame.at(x, y));
      // The band replaces whatever colour the palette gave, so this has to follow pixelColour.
      if (isotherm != nullptr && isotherm->mask[frame.index(x, y)] != 0) colour = ISOTHERM_BAND_COLOUR;
      image.fillRect(x * pixelScale, y * pixelScale, pixelScale, pixelScale, colour);
    }
  }

  const int f = l.fontScale;
  const int textH = textHeight(f);
  drawText(image, l.barLeft, PADDING, fontText(text.unit), f, PANEL_TEXT);
  // The swatches beyond the scale, outlined like the bar.
  for (const auto& [top, colour, name] : {std::make_tuple(l.aboveTop, palette.above, "above"),
                                          std::make_tuple(l.belowTop, palette.below, "below")}) {
    // An outline is a rectangle one pixel larger on each side, painted first and then covered by
    // the colour.
    image.fillRect(l.barLeft - 1, top - 1, l.barWidth + 2, textH + 2, BAR_OUTLINE);
    image.fillRect(l.barLeft, top, l.barWidth, textH, colour);
    drawText(image, l.labelLeft, top, name, f, PANEL_TEXT);
  }
  // Both end rows belong to the bar, which makes its height the difference plus 1; the outline
  // adds one row above and one below, hence 3.
  image.fillRect(l.barLeft - 1, l.barTop - 1, l.barWidth + 2, l.barBottom - l.barTop + 3, BAR_OUTLINE);
  for (int row = l.barTop; row <= l.barBottom; ++row) {
    const double fraction = static_cast<double>(l.barBottom - row) / (l.barBottom - l.barTop);
    // Runs barRow backwards: the bottom row takes colour 0, the top row the last one, and the rows
    // between take the nearest.
    const int index = static_cast<int>(std::lround(fraction * (PALETTE_SIZE - 1)));
    image.fillRect(l.barLeft, row, l.barWidth, 1, palette.colours[static_cast<size_t>(index)]);
  }
  if (isotherm != nullptr) {
    // The band on the bar, where it lies inside the scale.
    const ColourRange r = scale.range();
    // barRow clamps, so a band partly outside the scale is cut at the bar's end. Without this test
    // a band wholly outside would still paint one row there.
    if (isotherm->high >= r.low && isotherm->low <= r.high) {
      const int top = l.barRow(scale, isotherm->high);
      const int bottom = l.barRow(scale, isotherm->low);
      image.fillRect(l.barLeft, top, l.barWidth, bottom - top + 1, ISOTHERM_BAND_COLOUR);
    }
  }

  // The ends with their own values, the round ticks between them where
  // they leave the end labels room.
  const ColourRange r = scale.range();
  const double span = static_cast<double>(r.high) - r.low;
  // Draws a tick left of the bar's outline and its text centred on the row. The clamp keeps the
  // text within the frame's height, clear of the caption below.
  const auto label = [&](int row, const std::string& t) {
    image.fillRect(l.barLeft - 1 - TICK_LENGTH, row, TICK_LENGTH, 1, PANEL_TEXT);
    drawText(image, l.labelLeft, std::clamp(row - textH / 2, 0, l.frameHeight - textH), t, f, PANEL_TEXT);
  };
  label(l.barTop, endLabel(r.high, span));
  label(l.barBottom, endLabel(r.low, span));
  for (const ScaleTick& t : scale.ticks()) {
    const int row = l.barRow(scale, t.value);
    // Leaves out ticks whose text would touch an end label: with text 14 pixels high, a tick 15
    // rows from an end is dropped and one 16 rows away is drawn.
    if (row - l.barTop <= textH + 1 || l.barBottom - row <= textH + 1) continue;
    // The label column has a fixed width, so a longer tick label is left out, not shortened as the
    // end labels are.
    if (t.label.size() > static_cast<size_t>(LABEL_CHARS)) continue;
    label(row, t.label);
  }

  // wrapCaption has already put these lines through fontText; the legend texts below are converted
  // as they are drawn.
  for (size_t i = 0; i < l.captionLines.size(); ++i) {
    drawText(image, PADDING / 2, l.captionTop + static_cast<int>(i) * l.lineHeight, l.captionLines[i], f, PANEL_TEXT);
  }
  std::vector<LegendEntry> legend = text.legend;
  // Appended last to a copy, as text is const; the rows drawn then match the layout's legendLines.
  legend.push_back({palette.noData, NO_DATA_LEGEND});
  for (size_t i = 0; i < legend.size(); ++i) {
    const int top = l.legendTop + static_cast<int>(i) * l.lineHeight;
    image.fillRect(PADDING / 2, top, l.barWidth, textH, legend[i].colour);
    drawText(image, PADDING / 2 + l.barWidth + LABEL_GAP, top, fontText(legend[i].text), f, PANEL_TEXT);
  }
  return image;
}

}  // namespace irtemp::common
