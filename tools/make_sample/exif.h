#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The EXIF that make_sample --exif puts into the sample's picture, so that
// the tool's reading and carrying over of EXIF can be seen.
namespace irtemp_sample {

constexpr const char* SAMPLE_DATE_TIME = "2024:03:14 10:25:00";
constexpr const char* SAMPLE_MAKE = "irtemp";
constexpr const char* SAMPLE_MODEL = "sample camera";
// 48 deg 51' 29.64" N, 2 deg 17' 40.20" E, 35 m above sea level.
constexpr const char* SAMPLE_LATITUDE = "48/1 51/1 2964/100";
constexpr const char* SAMPLE_LONGITUDE = "2/1 17/1 4020/100";
constexpr const char* SAMPLE_ALTITUDE = "35/1";

// The JPEG of width x height pixels with an EXIF segment of those fields
// and of those that a JPEG's EXIF must hold (versions, colour space, pixel
// size, resolution, YCbCr positioning), so that validators find nothing
// missing (libexiv2); empty with the reason in error when that fails.
std::vector<uint8_t> withSampleExif(const std::vector<uint8_t>& jpeg, int width, int height, std::string& error);

}  // namespace irtemp_sample
