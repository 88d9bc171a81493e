#pragma once

// PNG encoding of 8-bit RGB pictures by libpng: the one encoder of the
// tool's media module and the viewer. Its own library (irtemp_tools_png),
// linked only by the modules that load libpng anyway.

#include <cstdint>
#include <string>
#include <vector>

namespace irtemp::common {

// The PNG of width x height pixels, three bytes each, row by row from the
// top. Empty, and the reason in error, when libpng fails.
std::vector<uint8_t> encodeRgbPng(const uint8_t* rgb, int width, int height, std::string& error);

}  // namespace irtemp::common
