#pragma once

#include <string>

#include "irtemp_cli/rgb_image.h"
#include "temphandler/frame_conversion.h"

namespace irtemp::cli {

// Each writes path in full or throws CliError (file error); what was at
// path before stays unless the whole file was written.

// The object temperature of every pixel in degrees C, one line per row of
// the frame, values separated by commas, each printed so that it reads back
// as the very same float. Pixels without an object temperature carry the
// value the library returns for them (-4001, 4001 or the curve temperature).
void writeTemperatureCsv(const std::string& path, const FrameTemperatures& frame);

// The same values as a TIFF of 32-bit IEEE floats, one sample per pixel.
void writeTemperatureTiff(const std::string& path, const FrameTemperatures& frame);

// An 8-bit RGB PNG.
void writePng(const std::string& path, const RgbImage& image);

}  // namespace irtemp::cli
