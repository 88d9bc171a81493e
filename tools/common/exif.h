#pragma once

// The EXIF fields of a picture that the tool shows and carries into its
// TIFF exports, as the picture stores them.

#include <cstdint>
#include <optional>
#include <string>

namespace irtemp::common {

struct Rational {
  uint32_t numerator = 0;
  uint32_t denominator = 0;
};

// A GPS latitude or longitude as stored: N/S or E/W, and degrees, minutes
// and seconds as rationals.
struct GpsCoordinate {
  char ref = 'N';
  Rational dms[3] = {};
  // Degrees, negative to the south and the west; NaN for a zero
  // denominator.
  double degrees() const;
};

struct Exif {
  std::string dateTimeOriginal;  // "YYYY:MM:DD HH:MM:SS" as stored
  std::string dateTime;
  std::string make;
  std::string model;
  std::optional<GpsCoordinate> latitude;
  std::optional<GpsCoordinate> longitude;
  std::optional<Rational> altitude;  // metres
  bool belowSeaLevel = false;

  // The capture time "YYYY-MM-DD HH:MM:SS": DateTimeOriginal, else
  // DateTime; "" when the picture has neither.
  std::string captureTime() const;
  // "48.858222 N, 2.2945 E, 35 m", or "" without a position.
  std::string positionText() const;
  double altitudeMetres() const;
};

}  // namespace irtemp::common
