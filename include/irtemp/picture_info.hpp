// irtemp/picture_info.hpp: what the picture in front of the measurement data
// tells about itself: its size, and the EXIF fields a thermographer asks for
// (when it was taken, with which camera, where).
//
// Both read the bytes of RadiometricFile::jpeg() (or of any JPEG) and need
// no image library.
#ifndef IRTEMP_PICTURE_INFO_HPP
#define IRTEMP_PICTURE_INFO_HPP

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "irtemp/error.hpp"

namespace irtemp {

// The width and height of a JPEG picture in pixels, from its first frame
// header; nothing when the bytes are no JPEG or hold no frame header before
// the scan.
struct ImageSize {
  int width = 0;   // pixels, columns
  int height = 0;  // pixels, rows
};
// The size of the JPEG picture in jpeg (size bytes, read during the call and
// not kept); nothing when it is no JPEG or has no frame header.
std::optional<ImageSize> pictureSize(const uint8_t* jpeg, size_t size);
std::optional<ImageSize> pictureSize(const std::vector<uint8_t>& jpeg);

// An unsigned EXIF rational as stored.
struct ExifRational {
  uint32_t numerator = 0;    // as stored
  uint32_t denominator = 0;  // as stored; above 0 in every rational readExif gives
};

// A latitude or longitude as stored: its reference ('N' or 'S', 'E' or 'W')
// and degrees, minutes, seconds.
struct GpsCoordinate {
  char ref = 'N';       // 'N' or 'S' for a latitude, 'E' or 'W' for a longitude
  ExifRational dms[3];  // degrees, minutes, seconds, each unsigned
  // Signed degrees (south and west negative); NaN for a zero denominator.
  double degrees() const;
};

// The EXIF fields of a picture. A text the picture does not hold is "";
// trailing NULs and spaces are cut off.
struct Exif {
  std::string dateTimeOriginal;  // "YYYY:MM:DD HH:MM:SS", the capture
  std::string dateTime;          // the picture's last change
  std::string make;              // the camera's maker, as the picture names it
  std::string model;             // the camera's model, as the picture names it
  // Each present only when the picture holds both its reference and its
  // three rationals, every denominator above 0.
  std::optional<GpsCoordinate> latitude;
  std::optional<GpsCoordinate> longitude;
  std::optional<ExifRational> altitude;  // metres; denominator above 0
  bool belowSeaLevel = false;            // the altitude reference is 1

  // "YYYY-MM-DD HH:MM:SS": dateTimeOriginal, else dateTime (as stored when
  // it is not of that form); "" when the picture holds neither.
  std::string captureTime() const;
  // Signed metres (below sea level negative); NaN without an altitude.
  double altitudeMetres() const;
};

// The EXIF of a JPEG picture: nothing when it holds no EXIF segment before
// its scan. An error (InvalidArgument, "the picture's EXIF cannot be read:
// ...") when the segment's TIFF header or first directory is damaged; a
// field whose value lies outside the segment, or has a type or count other
// than EXIF gives it, is left out.
Result<std::optional<Exif>> readExif(const uint8_t* jpeg, size_t size);
Result<std::optional<Exif>> readExif(const std::vector<uint8_t>& jpeg);

}  // namespace irtemp

#endif  // IRTEMP_PICTURE_INFO_HPP
