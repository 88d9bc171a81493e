#pragma once

// The picture's EXIF as the tool and the viewer show it: read by the
// library (irtemp/picture_info.hpp), told in the words of a report.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <irtemp/picture_info.hpp>

namespace irtemp::common {

// The EXIF of a picture through the library's readExif; nothing when it
// holds none, and nothing with the library's message in error when it
// cannot be read.
std::optional<Exif> pictureExif(const std::vector<uint8_t>& jpeg, std::string& error);

// "48.858222 N, 2.2945 E, 35 m", or "" without a position.
std::string positionText(const Exif& exif);

}  // namespace irtemp::common
