/*
 * Reads a JPEG's dimensions and EXIF fields from its segments without decoding the picture.
 * walkSegments finds the segments; pictureSize stops at the first frame header and readExif at the
 * first EXIF segment, whose TIFF structure goes to readTiff. That reads the first directory, then
 * the EXIF and GPS directories it points to. A picture without EXIF gives an empty optional and an
 * unreadable TIFF header an error, while a single unreadable field is merely left out. The bytes
 * are read in place and the results hold copies.
 */
#include <irtemp/picture_info.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace irtemp {

namespace {

// Calls visit(marker, at, length) for each segment of a JPEG from the one
// after its start marker up to its scan or its end, while visit returns
// true. at is the position of the segment's 0xFF, length the two bytes
// behind the marker (the length field included). Stops at the first byte
// that is no marker, and at a segment that reaches beyond the bytes.
template <typename Visit>
void walkSegments(const uint8_t* jpeg, size_t size, Visit visit) {
  if (size < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return;
  size_t at = 2;
  while (at + 1 < size) {
    if (jpeg[at] != 0xFF) return;
    size_t m = at + 1;
    while (m < size && jpeg[m] == 0xFF) ++m;  // fill bytes
    if (m >= size) return;
    const uint8_t marker = jpeg[m];
    // Skips the fill bytes, so that the marker is always at at + 1 and the length field at at + 2
    // for the visitor.
    at = m - 1;
    if (marker == 0xD9 || marker == 0xDA) return;  // end of picture, scan
    // These markers stand alone, with no length field behind them.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at = m + 1;
      continue;
    }
    if (m + 2 >= size) return;
    const size_t length = static_cast<size_t>(jpeg[m + 1]) << 8 | jpeg[m + 2];
    // The length counts its own two bytes, so less than 2 is impossible. After this test a visitor
    // may read up to at + 2 + length without checking against size again.
    if (length < 2 || m + 1 + length > size) return;
    if (!visit(marker, at, length)) return;
    at = m + 1 + length;
  }
}

// 0xC4, 0xC8 and 0xCC lie in the same range but are no frame headers: Huffman tables, a reserved
// marker and arithmetic coding conditions.
bool isFrameHeader(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

constexpr uint8_t EXIF_NAME[] = {'E', 'x', 'i', 'f', 0, 0};

// The TIFF structure of an EXIF segment, read with bounds checks: every
// offset is relative to the TIFF header, as EXIF counts them.
class Tiff {
 public:
  Tiff(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  // Must succeed before anything else is read: it sets the byte order that u16 and u32 use, and
  // its size check covers the eight bytes that hold firstDirectory's offset.
  bool readHeader(std::string& why) {
    if (m_size < 8) return refuse(why, "its TIFF header is cut short");
    if (m_data[0] == 'I' && m_data[1] == 'I') {
      m_little = true;
    } else if (m_data[0] == 'M' && m_data[1] == 'M') {
      m_little = false;
    } else {
      return refuse(why, "its TIFF header names no byte order");
    }
    if (u16(2) != 42) return refuse(why, "its TIFF header lacks the number 42");
    return true;
  }

  uint32_t firstDirectory() const { return u32(4); }

  // Whether a directory of entries lies at offset.
  bool holdsDirectory(uint32_t offset) const {
    // Subtracts from the size rather than adding to the offset, so that nothing can wrap round.
    // With 100 bytes and offset 80, 18 remain behind the entry count: room for one entry of 12
    // bytes, not for two.
    if (offset > m_size || m_size - offset < 2) return false;
    return m_size - offset - 2 >= static_cast<size_t>(u16(offset)) * 12;
  }

  // Calls visit(tag, type, count, valueAt) for each entry of the directory
  // at offset (which holdsDirectory accepted); valueAt is where the value
  // lies, or 0 when it would reach beyond the segment.
  template <typename Visit>
  void entries(uint32_t offset, Visit visit) const {
    const size_t n = u16(offset);
    for (size_t i = 0; i < n; ++i) {
      const size_t e = offset + 2 + i * 12;
      const uint16_t type = u16(e + 2);
      const uint32_t count = u32(e + 4);
      // In 64 bits, because a count near 2^32 times 8 would wrap in 32 and pass as a small size.
      const uint64_t bytes = static_cast<uint64_t>(count) * typeSize(type);
      // A value of up to four bytes lies in the entry itself; a longer one, such as the 24 bytes
      // of three rationals, lies where the entry's last four bytes point.
      size_t valueAt = e + 8;
      if (bytes > 4) {
        const uint32_t pointer = u32(e + 8);
        // A pointer into the eight header bytes is refused as well, which leaves 0 free to mean
        // "no value".
        valueAt = (pointer >= 8 && pointer <= m_size && bytes <= m_size - pointer) ? pointer : 0;
      }
      if (typeSize(type) == 0) valueAt = 0;
      visit(u16(e), type, count, valueAt);
    }
  }

  // Neither u16 nor u32 checks its position: callers must have established that the bytes are
  // there, through readHeader, holdsDirectory or a valueAt other than 0.
  uint16_t u16(size_t at) const {
    return m_little ? static_cast<uint16_t>(m_data[at] | m_data[at + 1] << 8)
                    : static_cast<uint16_t>(m_data[at] << 8 | m_data[at + 1]);
  }
  uint32_t u32(size_t at) const {
    const uint32_t a = m_data[at], b = m_data[at + 1], c = m_data[at + 2], d = m_data[at + 3];
    return m_little ? (a | b << 8 | c << 16 | d << 24) : (a << 24 | b << 16 | c << 8 | d);
  }
  const uint8_t* bytes(size_t at) const { return m_data + at; }

 private:
  // Bytes per value by TIFF type; 0 marks an unknown type, whose values entries reports as absent.
  static size_t typeSize(uint16_t type) {
    switch (type) {
      case 1: case 2: case 6: case 7: return 1;  // BYTE, ASCII, SBYTE, UNDEFINED
      case 3: case 8: return 2;                  // SHORT, SSHORT
      case 4: case 9: case 11: case 13: return 4;  // LONG, SLONG, FLOAT, IFD
      case 5: case 10: case 12: return 8;        // RATIONAL, SRATIONAL, DOUBLE
      default: return 0;
    }
  }
  static bool refuse(std::string& why, const char* text) {
    why = text;
    return false;
  }

  // Not owned: the bytes must outlive this object and any Entry that refers to it.
  const uint8_t* m_data;
  size_t m_size;
  bool m_little = true;
};

constexpr uint16_t ASCII = 2, BYTE = 1, SHORT = 3, LONG = 4, RATIONAL = 5, SRATIONAL = 10, IFD = 13;

// One value of an entry, as the few EXIF fields read here need them.
struct Entry {
  const Tiff& tiff;
  uint16_t type;
  uint32_t count;
  size_t at;  // 0: the value lies outside the segment

  // A count of 0 must be tested too, since entries still gives such a value a position.
  bool present() const { return at != 0 && count > 0; }

  // Ends at the first NUL, or at count when there is none, and drops trailing spaces. The text can
  // therefore be present and empty.
  std::optional<std::string> text() const {
    if (!present() || type != ASCII) return std::nullopt;
    const char* begin = reinterpret_cast<const char*>(tiff.bytes(at));
    std::string t(begin, std::find(begin, begin + count, '\0'));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }

  std::optional<uint32_t> whole() const {
    if (!present()) return std::nullopt;
    // The width must follow the type. In a big-endian file a SHORT of 1 fills its four-byte field
    // as 00 01 00 00, which u32 would read as 65536.
    switch (type) {
      case BYTE: return *tiff.bytes(at);
      case SHORT: return tiff.u16(at);
      case LONG: case IFD: return tiff.u32(at);
      default: return std::nullopt;
    }
  }

  // count rationals, each with a denominator above 0 (a signed one not
  // below 0 either).
  bool rationals(ExifRational* to, uint32_t wanted) const {
    // The exact count protects both sides: to has room for wanted values, and entries has checked
    // that count of them lie inside the segment.
    if (!present() || count != wanted || (type != RATIONAL && type != SRATIONAL)) return false;
    for (uint32_t i = 0; i < wanted; ++i) {
      const ExifRational r{tiff.u32(at + 8 * i), tiff.u32(at + 8 * i + 4)};
      const bool negative = type == SRATIONAL && ((r.numerator | r.denominator) & 0x80000000u) != 0;
      // Earlier elements of to may be filled by now, so callers must use it only when true comes
      // back.
      if (r.denominator == 0 || negative) return false;
      to[i] = r;
    }
    return true;
  }
};

constexpr uint16_t TAG_MAKE = 0x010F, TAG_MODEL = 0x0110, TAG_DATE_TIME = 0x0132, TAG_EXIF_IFD = 0x8769,
                   TAG_GPS_IFD = 0x8825, TAG_DATE_TIME_ORIGINAL = 0x9003;
constexpr uint16_t GPS_LATITUDE_REF = 1, GPS_LATITUDE = 2, GPS_LONGITUDE_REF = 3, GPS_LONGITUDE = 4,
                   GPS_ALTITUDE_REF = 5, GPS_ALTITUDE = 6;

// A coordinate and its hemisphere are separate entries, so both are collected first and joined
// after the walk, whatever their order. One without the other is dropped.
void readGps(const Tiff& tiff, uint32_t offset, Exif& exif) {
  std::optional<std::string> latitudeRef, longitudeRef;
  GpsCoordinate latitude, longitude;
  bool hasLatitude = false, hasLongitude = false;
  ExifRational altitude;
  tiff.entries(offset, [&](uint16_t tag, uint16_t type, uint32_t count, size_t at) {
    const Entry e{tiff, type, count, at};
    switch (tag) {
      case GPS_LATITUDE_REF: latitudeRef = e.text(); break;
      case GPS_LATITUDE: hasLatitude = e.rationals(latitude.dms, 3); break;
      case GPS_LONGITUDE_REF: longitudeRef = e.text(); break;
      case GPS_LONGITUDE: hasLongitude = e.rationals(longitude.dms, 3); break;
      // An unreadable value is an empty optional, which compares unequal to 1 and so counts as not
      // below sea level.
      case GPS_ALTITUDE_REF: exif.belowSeaLevel = e.whole() == 1u; break;
      case GPS_ALTITUDE:
        if (e.rationals(&altitude, 1)) exif.altitude = altitude;
        break;
      default: break;
    }
  });
  if (hasLatitude && latitudeRef && !latitudeRef->empty()) {
    latitude.ref = (*latitudeRef)[0] == 'S' ? 'S' : 'N';
    exif.latitude = latitude;
  }
  if (hasLongitude && longitudeRef && !longitudeRef->empty()) {
    longitude.ref = (*longitudeRef)[0] == 'W' ? 'W' : 'E';
    exif.longitude = longitude;
  }
}

Result<Exif> readTiff(const uint8_t* data, size_t size) {
  std::string why;
  Tiff reader(data, size);
  // The order matters: firstDirectory may be read only once readHeader has accepted the header. An
  // empty why afterwards means that both checks passed.
  if (reader.readHeader(why) && !reader.holdsDirectory(reader.firstDirectory())) {
    why = "its first directory lies outside the segment";
  }
  if (!why.empty()) {
    return invalidArgumentError("the picture's EXIF cannot be read: " + why);
  }
  Exif exif;
  // Noted during the walk and followed after it. A directory that does not fit is skipped without
  // an error, keeping the fields already read.
  std::optional<uint32_t> exifDirectory, gpsDirectory;
  reader.entries(reader.firstDirectory(), [&](uint16_t tag, uint16_t type, uint32_t count, size_t at) {
    const Entry e{reader, type, count, at};
    switch (tag) {
      case TAG_MAKE: exif.make = e.text().value_or(""); break;
      case TAG_MODEL: exif.model = e.text().value_or(""); break;
      case TAG_DATE_TIME: exif.dateTime = e.text().value_or(""); break;
      case TAG_EXIF_IFD: exifDirectory = e.whole(); break;
      case TAG_GPS_IFD: gpsDirectory = e.whole(); break;
      default: break;
    }
  });
  if (exifDirectory && reader.holdsDirectory(*exifDirectory)) {
    reader.entries(*exifDirectory, [&](uint16_t tag, uint16_t type, uint32_t count, size_t at) {
      if (tag == TAG_DATE_TIME_ORIGINAL) exif.dateTimeOriginal = Entry{reader, type, count, at}.text().value_or("");
    });
  }
  if (gpsDirectory && reader.holdsDirectory(*gpsDirectory)) readGps(reader, *gpsDirectory, exif);
  return exif;
}

}  // namespace

std::optional<ImageSize> pictureSize(const uint8_t* jpeg, size_t size) {
  std::optional<ImageSize> found;
  walkSegments(jpeg, size, [&](uint8_t marker, size_t at, size_t length) {
    if (!isFrameHeader(marker)) return true;
    // Behind the length field come one byte of precision, then height and width, two bytes each,
    // high byte first: 0x01 0x40 is 320. Those seven bytes are the least length accepted.
    if (length >= 7) found = ImageSize{jpeg[at + 7] << 8 | jpeg[at + 8], jpeg[at + 5] << 8 | jpeg[at + 6]};
    return false;
  });
  return found;
}

std::optional<ImageSize> pictureSize(const std::vector<uint8_t>& jpeg) {
  return pictureSize(jpeg.data(), jpeg.size());
}

Result<std::optional<Exif>> readExif(const uint8_t* jpeg, size_t size) {
  size_t tiffAt = 0, tiffSize = 0;
  walkSegments(jpeg, size, [&](uint8_t marker, size_t at, size_t length) {
    const size_t data = at + 4;
    // The length is tested before the name, so memcmp stays inside the segment. Other data can use
    // marker 0xE1 too, so the walk goes on when the name differs.
    if (marker != 0xE1 || length < 2 + sizeof EXIF_NAME ||
        std::memcmp(jpeg + data, EXIF_NAME, sizeof EXIF_NAME) != 0) {
      return true;
    }
    tiffAt = data + sizeof EXIF_NAME;
    tiffSize = length - 2 - sizeof EXIF_NAME;
    return false;
  });
  // 0 can stand for "not found", as a TIFF header begins at byte 12 at the earliest.
  if (tiffAt == 0) return std::optional<Exif>();
  Result<Exif> exif = readTiff(jpeg + tiffAt, tiffSize);
  if (!exif) return exif.error();
  return std::optional<Exif>(std::move(exif).value());
}

Result<std::optional<Exif>> readExif(const std::vector<uint8_t>& jpeg) { return readExif(jpeg.data(), jpeg.size()); }

double GpsCoordinate::degrees() const {
  double value = 0.0;
  double unit = 1.0;
  // Degrees, minutes and seconds are divided by 1, 60 and 3600: 48, 30 and 36 add up to 48.51,
  // negative for south or west. A zero denominator makes the whole result NaN.
  for (const ExifRational& r : dms) {
    if (r.denominator == 0) return std::numeric_limits<double>::quiet_NaN();
    value += static_cast<double>(r.numerator) / r.denominator / unit;
    unit *= 60.0;
  }
  return ref == 'S' || ref == 'W' ? -value : value;
}

std::string Exif::captureTime() const {
  // The time of the original exposure is preferred; when both are missing the result is empty.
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
  // NaN keeps a missing altitude apart from a real 0 m. The sign comes from belowSeaLevel, since
  // the stored fraction has none.
  if (!altitude || altitude->denominator == 0) return std::numeric_limits<double>::quiet_NaN();
  const double metres = static_cast<double>(altitude->numerator) / altitude->denominator;
  return belowSeaLevel ? -metres : metres;
}

}  // namespace irtemp
