#pragma once

// The tool's side of its false-colour pictures: the options that choose a
// palette and a range. The pictures themselves are drawn by the renderer
// that the tool shares with the viewer (common/false_colour.h, marks.h and
// marked_picture.h), whose names the tool uses as its own.

#include <string>

#include <irtemp/irtemp.hpp>

#include "common/false_colour.h"
#include "common/marked_picture.h"
#include "common/marks.h"

namespace irtemp::cli {

using common::BAR_OUTLINE;
using common::ColourScale;
using common::DEGREE_SIGN;
using common::FalseColourLayout;
using common::GLYPH_ADVANCE;
using common::GLYPH_HEIGHT;
using common::GLYPH_WIDTH;
using common::GlyphRows;
using common::ISOTHERM_COLOUR;
using common::LABEL_CHARS;
using common::LegendEntry;
using common::MAX_PIXEL_SCALE;
using common::MarkedPictureRequest;
using common::MarkedRegion;
using common::NO_DATA_LEGEND;
using common::PANEL_BACKGROUND;
using common::PANEL_TEXT;
using common::PictureError;
using common::PictureMarks;
using common::PictureText;
using common::PixelMark;
using common::RangeColours;
using common::RegionMark;
using common::RgbImage;
using common::ScaleTick;
using common::TemperatureRange;
using common::drawMarks;
using common::drawText;
using common::endLabel;
using common::falseColourLayout;
using common::fontText;
using common::glyphRows;
using common::markColour;
using common::markLineWidth;
using common::markValue;
using common::pictureStatistics;
using common::rangeColours;
using common::rangeWarning;
using common::renderFalseColour;
using common::renderMarkedPicture;
using common::robustRange;
using common::spanningRange;
using common::textHeight;
using common::textWidth;

// The library's palette of that name, in any letter case. Throws CliError
// (usage error) for any other name.
const Palette& paletteNamed(const std::string& name);

// The names accepted, for help texts and messages: "iron, rainbow, grey".
std::string paletteNames();

// "LO:HI" with finite numbers and LO < HI, in the unit named by unitWords.
// Throws CliError (usage error).
TemperatureRange parseTemperatureRange(const std::string& text, const std::string& unitWords = "degrees C");

}  // namespace irtemp::cli
