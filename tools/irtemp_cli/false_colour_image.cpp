/*
 * Turns a converted frame into a picture with a colour bar beside it. The layout is worked out
 * first, from the frame's geometry, the magnification and the widths of the scale's labels, and
 * the renderer then paints by it. Painting runs from back to front, since later rectangles cover
 * earlier ones: background, frame, outline, bar, then ticks and labels. Bar and ticks both map
 * fraction 0 to barBottom and 1 to barTop, which keeps a label beside the colour of its value.
 */
#include "irtemp_cli/false_colour_image.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "irtemp_cli/bitmap_font.h"

namespace irtemp::cli {

namespace {

constexpr int PADDING = 12;
constexpr int TICK_LENGTH = 4;
// Ticks point into the bar from its left, so that a tick is never read as
// the minus sign of its label.
constexpr int LABEL_GAP = 6;
const std::string UNIT = std::string(1, DEGREE_SIGN) + "C";

}  // namespace

int FalseColourLayout::barRow(const ColourScale& scale, double temp) const {
  const double f = std::clamp(scale.fraction(temp), 0.0, 1.0);
  // Rows count downwards, so the fraction is taken off the bottom: with barTop 20 and barBottom
  // 100, a fraction of 0.25 gives row 80. The clamp puts temperatures beyond the scale on the
  // bar's ends.
  return barBottom - static_cast<int>(std::lround(f * (barBottom - barTop)));
}

FalseColourLayout falseColourLayout(const FrameGeometry& geometry, int pixelScale, const ColourScale& scale) {
  FalseColourLayout l;
  l.pixelScale = pixelScale;
  l.fontScale = pixelScale >= 3 ? 2 : 1;
  l.frameWidth = static_cast<int>(geometry.columns) * pixelScale;
  l.frameHeight = static_cast<int>(geometry.rows) * pixelScale;
  const int textH = textHeight(l.fontScale);
  l.barWidth = 5 * l.fontScale * 2;
  // For 160 columns at pixelScale 3 the frame is 480 wide, the bar starts at 496 with a width of
  // 20, and the labels start at 523.
  l.barLeft = l.frameWidth + PADDING + TICK_LENGTH;
  // The unit goes above the bar; the lowest label may reach half its height
  // below the bar's end.
  l.barTop = PADDING + textH + PADDING / 2;
  l.barBottom = l.frameHeight - 1 - std::max(PADDING / 2, textH / 2 + 2);
  l.labelLeft = l.barLeft + l.barWidth + 1 + LABEL_GAP;
  int labelWidth = textWidth(UNIT, l.fontScale);
  for (const ScaleTick& t : scale.ticks()) labelWidth = std::max(labelWidth, textWidth(t.label, l.fontScale));
  l.width = l.labelLeft + labelWidth + PADDING;
  l.height = l.frameHeight;
  return l;
}

RgbImage renderFalseColour(const FrameTemperatures& frame, const Palette& palette, const ColourScale& scale,
                           int pixelScale) {
  const FalseColourLayout l = falseColourLayout(frame.geometry, pixelScale, scale);
  RgbImage image(l.width, l.height, PANEL_BACKGROUND);

  for (size_t y = 0; y < frame.geometry.rows; ++y) {
    for (size_t x = 0; x < frame.geometry.columns; ++x) {
      const Rgb colour = frame.outcomeAt(x, y) == ConversionOutcome::Ok
                             ? palette.colours[static_cast<size_t>(scale.index(frame.at(x, y)))]
                             : palette.noData;
      image.fillRect(static_cast<int>(x) * pixelScale, static_cast<int>(y) * pixelScale, pixelScale, pixelScale,
                     colour);
    }
  }

  // The bar includes both its end rows, and the outline adds one on each side: a bar from 20 to
  // 100 has 81 rows, its outline 83, starting at 19.
  image.fillRect(l.barLeft - 1, l.barTop - 1, l.barWidth + 2, l.barBottom - l.barTop + 3, BAR_OUTLINE);
  for (int row = l.barTop; row <= l.barBottom; ++row) {
    const double f = static_cast<double>(l.barBottom - row) / (l.barBottom - l.barTop);
    const int index = static_cast<int>(std::lround(f * (PALETTE_SIZE - 1)));
    image.fillRect(l.barLeft, row, l.barWidth, 1, palette.colours[static_cast<size_t>(index)]);
  }

  const int textH = textHeight(l.fontScale);
  drawText(image, l.barLeft, PADDING, UNIT, l.fontScale, PANEL_TEXT);
  for (const ScaleTick& t : scale.ticks()) {
    const int row = l.barRow(scale, t.value);
    image.fillRect(l.barLeft - 1 - TICK_LENGTH, row, TICK_LENGTH, 1, PANEL_TEXT);
    // Centres the label on its tick, but shifts it where it would cross the picture's upper or
    // lower edge.
    const int top = std::clamp(row - textH / 2, 0, l.height - textH);
    drawText(image, l.labelLeft, top, t.label, l.fontScale, PANEL_TEXT);
  }
  return image;
}

}  // namespace irtemp::cli
