#pragma once

// The media module that encodes PNG pictures.
//
// The module (irtemp-media.so, media_module.h) is loaded the first time a
// command needs it, from the tool's own directory or, when installed, from
// <prefix>/<libdir>/irtemp: a command that writes no PNG (stats, spot, a
// CSV or TIFF export) starts without loading libpng. The picture's size and
// EXIF are the library's (irtemp/picture_info.hpp, common/exif.h).

#include <cstdint>
#include <string>
#include <vector>

#include "common/exif.h"
#include "common/false_colour.h"
#include "irtemp_cli/media_module.h"

namespace irtemp::cli {

using common::pictureExif;
using common::positionText;
using common::RgbImage;

// The PNG of an image through the media module. Throws CliError (file
// error) "cannot write PATH: reason".
std::vector<uint8_t> encodePng(const RgbImage& image, const std::string& path);

}  // namespace irtemp::cli
