#pragma once

// The temperatures of a frame as files for download: the CSV is the tool's
// (irtemp_cli/writers.h, without placeholders); the TIFF is written here.
// Pixels without an object temperature carry no number (an empty CSV cell,
// NaN in the TIFF), so that no one averages a placeholder.

#include <cstdint>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

namespace irtemp::view {

// A little-endian baseline TIFF of one strip: 32-bit IEEE floats, one sample
// per pixel, uncompressed, with an image description.
std::vector<uint8_t> temperatureTiff(const TemperatureFrame& frame, const std::string& description);

// A Content-Disposition value that offers the download under name: an ASCII
// fallback with every other byte replaced, and the name itself in UTF-8.
std::string attachmentHeader(const std::string& name);

}  // namespace irtemp::view
