/*
 * Paints marks into an RGB picture whose frame pixels are enlarged to squares of s x s picture
 * pixels. drawMarks works in two passes: it draws the region outlines and the pixel boxes,
 * collecting their captions as it goes, then draws the captions on top, so that no mark crosses a
 * text. Frame coordinates become picture coordinates by multiplying with the scale, the frame
 * lying at the picture's top left corner.
 */
#include "common/marks.h"

#include <algorithm>

namespace irtemp::common {

int markLineWidth(int pixelScale) { return pixelScale >= 3 ? 2 : 1; }

namespace {

void drawOutline(RgbImage& image, const RegionPixels& pixels, int s, int w, Rgb colour) {
  const std::vector<uint8_t> mask = pixels.mask();
  const int width = pixels.width;
  const int height = pixels.height;
  // A neighbour beyond the frame counts as outside, which closes the outline of a region that
  // touches the frame's edge.
  const auto inside = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height &&
           mask[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0;
  };
  for (const PixelRun& run : pixels.runs) {
    const int y = run.y;
    for (int x = std::max(run.x, 0); x < std::min(run.x + run.length, width); ++x) {
      if (!inside(x - 1, y)) image.fillRect(x * s, y * s, w, s, colour);
      // The strip ends flush with the square: with s 4 and w 2, pixel 10 covers columns 40 to 43
      // and its right edge columns 42 and 43.
      if (!inside(x + 1, y)) image.fillRect(x * s + s - w, y * s, w, s, colour);
      if (!inside(x, y - 1)) image.fillRect(x * s, y * s, s, w, colour);
      if (!inside(x, y + 1)) image.fillRect(x * s, y * s + s - w, s, w, colour);
    }
  }
}

// The box around a pixel's square, and the arms of a cross hair beyond it.
// Returns how far the mark reaches right of the square.
int drawPixelMark(RgbImage& image, const PixelMark& m, int s, int w, Rgb colour) {
  // The box runs around the square and leaves the pixel's own colour visible: with s 4 and w 2, it
  // is 8 wide and its hole 4.
  const int left = m.x * s - w;
  const int top = m.y * s - w;
  const int size = s + 2 * w;
  image.fillRect(left, top, size, w, colour);
  image.fillRect(left, top + size - w, size, w, colour);
  image.fillRect(left, top, w, size, colour);
  image.fillRect(left + size - w, top, w, size, colour);
  if (!m.crossHair) return w;
  const int arm = std::max(2 * s, 4);
  const int gap = w;
  const int middleX = m.x * s + (s - w) / 2;
  const int middleY = m.y * s + (s - w) / 2;
  image.fillRect(left - gap - arm, middleY, arm, w, colour);
  image.fillRect(left + size + gap, middleY, arm, w, colour);
  image.fillRect(middleX, top - gap - arm, w, arm, colour);
  image.fillRect(middleX, top + size + gap, w, arm, colour);
  return w + gap + arm;
}

struct Label {
  int x;
  int y;
  std::string text;
};

void drawLabel(RgbImage& image, const FalseColourLayout& l, const Label& label, Rgb colour) {
  const int f = l.fontScale;
  const std::string text = fontText(label.text);
  const int w = textWidth(text, f);
  const int h = textHeight(f);
  // A label wider than the frame would make the upper bound smaller than the lower, which
  // std::clamp does not allow; std::max then pins it to 2, the margin its border needs.
  const int x = std::clamp(label.x, 2, std::max(2, l.frameWidth - w - 2));
  const int y = std::clamp(label.y, 2, std::max(2, l.frameHeight - h - 2));
  image.fillRect(x - 2, y - 2, w + 4, h + 4, colour);
  image.fillRect(x - 1, y - 1, w + 2, h + 2, PANEL_BACKGROUND);
  drawText(image, x, y, text, f, PANEL_TEXT);
}

}  // namespace

void drawMarks(RgbImage& image, const FalseColourLayout& layout, const std::vector<RegionMark>& regions,
               const std::vector<PixelMark>& pixels, Rgb colour) {
  const int s = layout.pixelScale;
  const int w = markLineWidth(s);
  const int h = textHeight(layout.fontScale);
  std::vector<Label> labels;
  for (const RegionMark& r : regions) {
    drawOutline(image, r.pixels, s, w, colour);
    if (r.pixels.runs.empty() || r.label.empty()) continue;
    // Above the region's top row, at its leftmost pixel of that row; below
    // its bottom row when there is no room above.
    const PixelRun& first = r.pixels.runs.front();
    const PixelRun& last = r.pixels.runs.back();
    int y = first.y * s - h - 2;
    if (y < 1) y = (last.y + 1) * s + 2;
    labels.push_back({first.x * s, y, r.label});
  }
  for (const PixelMark& m : pixels) {
    const int reach = drawPixelMark(image, m, s, w, colour);
    if (m.label.empty()) continue;
    // Right of the mark, or left of it when there is no room.
    const int width = textWidth(fontText(m.label), layout.fontScale);
    // For a spot at x 10 with s 4 and w 2, the reach is 2 + 2 + 8 = 12, so the text starts at 44 +
    // 12 + 2 = 58.
    int x = (m.x + 1) * s + reach + 2;
    if (x + width > layout.frameWidth - 1) x = m.x * s - reach - 2 - width;
    labels.push_back({x, m.y * s + s / 2 - h / 2, m.label});
  }
  for (const Label& label : labels) drawLabel(image, layout, label, colour);
}

}  // namespace irtemp::common
