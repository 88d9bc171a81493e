/*
 * Turns a frame of temperatures into an RGB picture with a labelled colour bar, and parses the
 * palette name and range chosen for it. ColourScale maps a temperature to a fraction of its range,
 * and that fraction picks both the palette entry and the bar row, so pixels, bar and ticks agree.
 * renderFalseColour first asks falseColourLayout where the parts lie, then paints the frame, the
 * bar and last the ticks and labels. Painting ends in RgbImage::set, which drops pixels outside
 * the picture.
 */
#include "irtemp_cli/false_colour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "irtemp_cli/command_line.h"

namespace irtemp::cli {

// The palettes.

const Palette& paletteNamed(const std::string& name) {
  const Palette* p = findPalette(name);
  // failUsage must not return, or the next line would dereference null.
  if (p == nullptr) failUsage("--palette '" + name + "': choose one of " + paletteNames());
  return *p;
}

std::string paletteNames() {
  std::string names;
  for (const Palette* p : palettes()) names += (names.empty() ? "" : ", ") + std::string(p->name);
  return names;
}

// The colour scale.

namespace {

bool parseFiniteFloat(const std::string& text, float& value) {
  const std::optional<double> d = parseFiniteNumber(text);
  if (!d) return false;
  value = static_cast<float>(*d);
  return true;
}

constexpr int WANTED_TICKS = 5;

}  // namespace

TemperatureRange parseTemperatureRange(const std::string& text) {
  // The separator is the first colon after the first character, so that a
  // negative low end ("-20:40") is read whole.
  const size_t colon = text.find(':', 1);
  TemperatureRange r;
  // The colon test must come first: substr(0, npos) would take the whole text as the low end.
  // ":40" fails here too, since the search starts at the second character.
  if (colon == std::string::npos || !parseFiniteFloat(text.substr(0, colon), r.low) ||
      !parseFiniteFloat(text.substr(colon + 1), r.high)) {
    failUsage("--range '" + text + "': expected LO:HI in degrees C, e.g. 20:40");
  }
  // Compared as floats, after narrowing, so 20:20.00000001 is refused along with 20:20. A
  // zero-width range would make fraction divide by zero.
  if (!(r.low < r.high)) failUsage("--range '" + text + "': LO must be below HI");
  return r;
}

// A flat frame of 30 degrees gets 29.5 to 30.5, so that fraction has a width to divide by.
TemperatureRange spanningRange(float low, float high) {
  if (low < high) return {low, high};
  return {low - 0.5f, high + 0.5f};
}

// Not clamped: on 20 to 40, 35 gives 0.75 and 50 gives 1.5. index and barRow do their own
// limiting.
double ColourScale::fraction(double temp) const {
  return (temp - m_range.low) / (static_cast<double>(m_range.high) - m_range.low);
}

int ColourScale::index(float temp) const {
  const double f = fraction(temp);
  // Written as a negation so that a NaN fraction also lands on entry 0 instead of reaching lround.
  if (!(f > 0.0)) return 0;
  if (f >= 1.0) return PALETTE_SIZE - 1;
  return static_cast<int>(std::lround(f * (PALETTE_SIZE - 1)));
}

// Picks a step of 1, 2, 5 or 10 times a power of ten near a fifth of the range, then lists its
// multiples inside the range. For 20 to 40 the rough step 4 becomes 5, giving 20, 25, 30, 35 and
// 40.
std::vector<ScaleTick> ColourScale::ticks() const {
  const double low = m_range.low;
  const double high = m_range.high;
  const double rough = (high - low) / WANTED_TICKS;
  const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
  const double normal = rough / magnitude;
  const double step = (normal < 1.5 ? 1.0 : normal < 3.0 ? 2.0 : normal < 7.0 ? 5.0 : 10.0) * magnitude;
  // A step of 0.2 needs one decimal, 5 needs none. The small term keeps a logarithm that falls
  // just short of a whole number from adding a decimal.
  const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));

  std::vector<ScaleTick> ticks;
  // The tolerance keeps a tick on the low end itself when the division lands a hair above a whole
  // number.
  const double first = std::ceil(low / step - 1e-9);
  // Each value is k times step, not a running sum, so rounding errors do not pile up along the
  // scale.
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

Rgb RgbImage::at(int x, int y) const {
  const size_t o = offset(x, y);
  return {m_pixels[o], m_pixels[o + 1], m_pixels[o + 2]};
}

void RgbImage::set(int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  const size_t o = offset(x, y);
  m_pixels[o] = colour.r;
  m_pixels[o + 1] = colour.g;
  m_pixels[o + 2] = colour.b;
}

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

// An unknown character gets the blank glyph; drawText still moves on by a full cell for it.
const GlyphRows& glyphRows(char c) {
  for (const Glyph& g : GLYPHS) {
    if (g.c == c) return g.rows;
  }
  return BLANK;
}

int textWidth(const std::string& text, int scale) {
  if (text.empty()) return 0;
  // The empty column after the last glyph is not counted, hence the minus one.
  return (static_cast<int>(text.size()) * GLYPH_ADVANCE - 1) * scale;
}

void drawText(RgbImage& image, int x, int y, const std::string& text, int scale, Rgb colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const GlyphRows& rows = glyphRows(text[i]);
    const int left = x + static_cast<int>(i) * GLYPH_ADVANCE * scale;
    for (int r = 0; r < GLYPH_HEIGHT; ++r) {
      for (int c = 0; c < GLYPH_WIDTH; ++c) {
        // The highest of the GLYPH_WIDTH bits is the leftmost column, as the table's literals
        // read.
        if ((rows[r] >> (GLYPH_WIDTH - 1 - c) & 1) == 0) continue;
        image.fillRect(left + c * scale, y + r * scale, scale, scale, colour);
      }
    }
  }
}

// Frame and colour bar.

namespace {

constexpr int PADDING = 12;
constexpr int TICK_LENGTH = 4;
// Ticks point into the bar from its left, so that a tick is never read as
// the minus sign of its label.
constexpr int LABEL_GAP = 6;
const std::string UNIT = std::string(1, DEGREE_SIGN) + "C";

}  // namespace

// The low end falls on barBottom and the high end on barTop; temperatures beyond the scale stick
// to the nearer end.
int FalseColourLayout::barRow(const ColourScale& scale, double temp) const {
  const double f = std::clamp(scale.fraction(temp), 0.0, 1.0);
  return barBottom - static_cast<int>(std::lround(f * (barBottom - barTop)));
}

FalseColourLayout falseColourLayout(int columns, int rows, int pixelScale, const ColourScale& scale) {
  FalseColourLayout l;
  l.pixelScale = pixelScale;
  l.fontScale = pixelScale >= 3 ? 2 : 1;
  l.frameWidth = columns * pixelScale;
  l.frameHeight = rows * pixelScale;
  const int textH = textHeight(l.fontScale);
  l.barWidth = 5 * l.fontScale * 2;
  l.barLeft = l.frameWidth + PADDING + TICK_LENGTH;
  // The unit goes above the bar; the lowest label may reach half its height
  // below the bar's end.
  l.barTop = PADDING + textH + PADDING / 2;
  l.barBottom = l.frameHeight - 1 - std::max(PADDING / 2, textH / 2 + 2);
  l.labelLeft = l.barLeft + l.barWidth + 1 + LABEL_GAP;
  int labelWidth = textWidth(UNIT, l.fontScale);
  // Must measure the same ticks at the same font scale that renderFalseColour draws, or the widest
  // label could run past the panel.
  for (const ScaleTick& t : scale.ticks()) labelWidth = std::max(labelWidth, textWidth(t.label, l.fontScale));
  l.width = l.labelLeft + labelWidth + PADDING;
  l.height = l.frameHeight;
  return l;
}

RgbImage renderFalseColour(const TemperatureFrame& frame, const Palette& palette, const ColourScale& scale,
                           int pixelScale) {
  const FalseColourLayout l = falseColourLayout(frame.width, frame.height, pixelScale, scale);
  RgbImage image(l.width, l.height, PANEL_BACKGROUND);

  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const Rgb colour = frame.outcomeAt(x, y) == Outcome::Measured
                             ? palette.colours[static_cast<size_t>(scale.index(frame.at(x, y)))]
                             : palette.noData;
      image.fillRect(x * pixelScale, y * pixelScale, pixelScale, pixelScale, colour);
    }
  }

  // Painted as a filled block one pixel larger on every side; the bar painted over it leaves the
  // rim as outline, so this must come first.
  image.fillRect(l.barLeft - 1, l.barTop - 1, l.barWidth + 2, l.barBottom - l.barTop + 3, BAR_OUTLINE);
  for (int row = l.barTop; row <= l.barBottom; ++row) {
    // The inverse of barRow: 1 at the top row, 0 at the bottom one, so ticks line up with their
    // colours.
    const double f = static_cast<double>(l.barBottom - row) / (l.barBottom - l.barTop);
    const int index = static_cast<int>(std::lround(f * (PALETTE_SIZE - 1)));
    image.fillRect(l.barLeft, row, l.barWidth, 1, palette.colours[static_cast<size_t>(index)]);
  }

  const int textH = textHeight(l.fontScale);
  drawText(image, l.barLeft, PADDING, UNIT, l.fontScale, PANEL_TEXT);
  for (const ScaleTick& t : scale.ticks()) {
    const int row = l.barRow(scale, t.value);
    image.fillRect(l.barLeft - 1 - TICK_LENGTH, row, TICK_LENGTH, 1, PANEL_TEXT);
    const int top = std::clamp(row - textH / 2, 0, l.height - textH);
    drawText(image, l.labelLeft, top, t.label, l.fontScale, PANEL_TEXT);
  }
  return image;
}

}  // namespace irtemp::cli
