#pragma once

// The files of temperatures that the tool's export writes and the viewer
// hands out: the encoders of CSV and TIFF.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

#include "common/exif.h"

namespace irtemp::common {

// What a pixel without an object temperature holds in a CSV or TIFF
// export: no number (an empty CSV cell, NaN in the TIFF), so that no one
// averages a placeholder; or, with --placeholder, the value the library
// returns for it, exactly getSpotTemp's (-4001, 4001 or the curve
// temperature).
enum class NoDataValue { None, Placeholder };

// The temperature of every pixel, one line per row of the frame, values
// separated by commas, each printed so that it reads back as the very same
// float.
std::string encodeTemperatureCsv(const TemperatureFrame& frame, NoDataValue noData);

// What a TIFF export says besides its values.
struct TiffTags {
  std::string description;  // ImageDescription (ASCII): what the values are, and the parameters used
  std::string software;     // Software
  std::optional<Exif> exif;  // carried over: Make, Model, DateTime; DateTimeOriginal (EXIF IFD); the GPS IFD
};

// A little-endian baseline TIFF of one strip of 32-bit IEEE floats, one
// sample per pixel, with the tags above; a pixel without an object
// temperature holds a quiet NaN (0x7FC00000) or its placeholder.
std::vector<uint8_t> encodeTemperatureTiff(const TemperatureFrame& frame, const TiffTags& tags, NoDataValue noData);

}  // namespace irtemp::common
