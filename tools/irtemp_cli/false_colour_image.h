#pragma once

#include "irtemp_cli/colour_scale.h"
#include "irtemp_cli/palette.h"
#include "irtemp_cli/rgb_image.h"
#include "temphandler/frame_conversion.h"

namespace irtemp::cli {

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

FalseColourLayout falseColourLayout(const FrameGeometry& geometry, int pixelScale, const ColourScale& scale);

// Every pixel measured ("OK") takes the palette colour of its temperature,
// every other pixel the palette's no-data colour.
RgbImage renderFalseColour(const FrameTemperatures& frame, const Palette& palette, const ColourScale& scale,
                           int pixelScale);

}  // namespace irtemp::cli
