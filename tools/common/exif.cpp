/*
 * Unwraps the library's EXIF result and formats its position as one line of text.
 */
#include "common/exif.h"

#include <cmath>
#include <cstdio>

namespace irtemp::common {

// error is written only on failure, so it must be empty beforehand if the caller is to tell a
// failure from a picture without EXIF.
std::optional<Exif> pictureExif(const std::vector<uint8_t>& jpeg, std::string& error) {
  Result<std::optional<Exif>> read = readExif(jpeg);
  if (!read) {
    error = read.error().message;
    return std::nullopt;
  }
  return std::move(read).value();
}

std::string positionText(const Exif& exif) {
  if (!exif.latitude || !exif.longitude) return "";
  char line[128];
  // The letter gives the hemisphere, so the sign is dropped: -33.5 with S prints "33.500000 S".
  std::snprintf(line, sizeof line, "%.6f %c, %.6f %c", std::fabs(exif.latitude->degrees()), exif.latitude->ref,
                std::fabs(exif.longitude->degrees()), exif.longitude->ref);
  std::string position = line;
  if (exif.altitude) {
    std::snprintf(line, sizeof line, ", %g m", exif.altitudeMetres());
    position += line;
  }
  return position;
}

}  // namespace irtemp::common
