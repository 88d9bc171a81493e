#pragma once

// What the tool knows of the picture in front of the measurement data (its
// size, its EXIF), and the media module that reads EXIF and encodes PNG.
//
// The module (irtemp-media.so, media_module.h) is loaded the first time a
// command needs it, from the tool's own directory or, when installed, from
// <prefix>/<libdir>/irtemp: a command that needs no picture library (stats,
// spot, a CSV or TIFF export without EXIF) starts without loading libpng,
// libexiv2 and what they pull in.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/exif.h"
#include "irtemp_cli/false_colour.h"
#include "irtemp_cli/media_module.h"

namespace irtemp::cli {

using common::Exif;
using common::GpsCoordinate;

// The width and height in the frame header (SOF) of a JPEG picture, or
// nothing when the bytes hold none before the picture data.
struct PictureSize {
  int width = 0;
  int height = 0;
};
std::optional<PictureSize> jpegSize(const std::vector<uint8_t>& jpeg);

// The EXIF of a picture through the media module; nothing when it holds
// none. A picture whose EXIF cannot be read, or a module that cannot be
// loaded, gives nothing and the reason in error.
std::optional<Exif> readExif(const std::vector<uint8_t>& jpeg, std::string& error);

// The PNG of an image through the media module. Throws CliError (file
// error) "cannot write PATH: reason".
std::vector<uint8_t> encodePng(const RgbImage& image, const std::string& path);

}  // namespace irtemp::cli
