#pragma once

// The files that export writes. Each is encoded in memory first and then
// written through the library's writeFileAtomically: path is either
// replaced whole or stays as it was, and no partial file stays behind.

#include <cstdint>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

#include "irtemp_cli/false_colour.h"

namespace irtemp::cli {

// Each writes path in full or throws CliError (file error).

// The object temperature of every pixel in degrees C, one line per row of
// the frame, values separated by commas, each printed so that it reads back
// as the very same float. Pixels without an object temperature carry the
// value the library returns for them (-4001, 4001 or the curve temperature).
void writeTemperatureCsv(const std::string& path, const TemperatureFrame& frame);

// The same values as a TIFF of 32-bit IEEE floats, one sample per pixel.
void writeTemperatureTiff(const std::string& path, const TemperatureFrame& frame);

// An 8-bit RGB PNG.
void writePng(const std::string& path, const RgbImage& image);

// bytes to path through writeFileAtomically; throws CliError (file error)
// with the library's message.
void writeOutput(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace irtemp::cli
