#include "common/exif.h"

#include <cmath>
#include <cstdio>

namespace irtemp::common {

double GpsCoordinate::degrees() const {
  double value = 0.0;
  double unit = 1.0;
  for (const Rational& r : dms) {
    if (r.denominator == 0) return NAN;
    value += static_cast<double>(r.numerator) / r.denominator / unit;
    unit *= 60.0;
  }
  return ref == 'S' || ref == 'W' ? -value : value;
}

std::string Exif::captureTime() const {
  std::string t = dateTimeOriginal.empty() ? dateTime : dateTimeOriginal;
  // "2024:03:14 10:25:00" reads as a date once its first two colons are
  // dashes.
  if (t.size() >= 10 && t[4] == ':' && t[7] == ':') {
    t[4] = '-';
    t[7] = '-';
  }
  return t;
}

double Exif::altitudeMetres() const {
  if (!altitude || altitude->denominator == 0) return NAN;
  const double metres = static_cast<double>(altitude->numerator) / altitude->denominator;
  return belowSeaLevel ? -metres : metres;
}

std::string Exif::positionText() const {
  if (!latitude || !longitude) return "";
  char line[128];
  std::snprintf(line, sizeof line, "%.6f %c, %.6f %c", std::fabs(latitude->degrees()), latitude->ref,
                std::fabs(longitude->degrees()), longitude->ref);
  std::string position = line;
  if (altitude) {
    std::snprintf(line, sizeof line, ", %g m", altitudeMetres());
    position += line;
  }
  return position;
}

}  // namespace irtemp::common
