/*
 * Writes a temperature frame as CSV text or as an uncompressed TIFF with one 32-bit float per
 * pixel. The TIFF is assembled in memory: encodeTemperatureTiff collects the tags in up to three
 * directories, computes from their sizes where each one and the pixel data will lie, patches these
 * offsets into the main directory and then writes the parts in that same order. No entry may be
 * added once the offsets are computed, since it would move what lies behind it.
 */
#include "common/temperature_files.h"

#include <algorithm>
#include <cstring>

#include "common/numbers.h"

namespace irtemp::common {

std::string encodeTemperatureCsv(const TemperatureFrame& frame, NoDataValue noData) {
  std::string text;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (x != 0) text += ',';
      // Skips only the number, not its comma, so the columns stay aligned: 21.5, an unmeasured
      // pixel and 22 give 21.5,,22.
      if (noData == NoDataValue::None && frame.outcomeAt(x, y) != Outcome::Measured) continue;
      text += formatFloat(frame.at(x, y));
    }
    text += '\n';
  }
  return text;
}

namespace {

// TIFF field types.
constexpr uint16_t TYPE_BYTE = 1;
constexpr uint16_t TYPE_ASCII = 2;
constexpr uint16_t TYPE_SHORT = 3;
constexpr uint16_t TYPE_LONG = 4;
constexpr uint16_t TYPE_RATIONAL = 5;
constexpr uint16_t TYPE_UNDEFINED = 7;

// Low byte first on any host, as the II in the file's header announces.
void putLE16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void putLE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// One image file directory: its entries, written in tag order, with the
// values that do not fit an entry's four bytes right behind it.
class Ifd {
 public:
  // count is in units of type, not bytes: three rationals are 24 bytes with count 3. value must
  // already be encoded in little-endian order.
  void add(uint16_t tag, uint16_t type, uint32_t count, std::vector<uint8_t> value) {
    m_entries.push_back({tag, type, count, std::move(value)});
  }
  void ascii(uint16_t tag, const std::string& text) {
    // An empty text leaves the tag out; otherwise the closing zero byte counts, so N takes count
    // 2.
    if (text.empty()) return;
    std::vector<uint8_t> v(text.begin(), text.end());
    v.push_back(0);
    const uint32_t count = static_cast<uint32_t>(v.size());  // before v is moved away
    add(tag, TYPE_ASCII, count, std::move(v));
  }
  void shortValue(uint16_t tag, uint16_t value) {
    std::vector<uint8_t> v;
    putLE16(v, value);
    add(tag, TYPE_SHORT, 1, std::move(v));
  }
  void longValue(uint16_t tag, uint32_t value) {
    std::vector<uint8_t> v;
    putLE32(v, value);
    add(tag, TYPE_LONG, 1, std::move(v));
  }
  void rationals(uint16_t tag, const ExifRational* r, uint32_t count) {
    std::vector<uint8_t> v;
    for (uint32_t i = 0; i < count; ++i) {
      putLE32(v, r[i].numerator);
      putLE32(v, r[i].denominator);
    }
    add(tag, TYPE_RATIONAL, count, std::move(v));
  }
  // Replaces the value of a LONG entry added before.
  void setLong(uint16_t tag, uint32_t value) {
    // Does nothing when the tag is absent, which encodeTemperatureTiff relies on for directories
    // it left out. The value stays four bytes, so size() does not change.
    for (Entry& e : m_entries) {
      if (e.tag == tag) {
        e.value.clear();
        putLE32(e.value, value);
      }
    }
  }
  bool empty() const { return m_entries.empty(); }

  // The bytes it takes: the directory, then its values, each at an even
  // offset.
  size_t size() const {
    // A count of 2 bytes, 12 per entry and 4 for the next directory's offset. One entry with a
    // 5-byte value gives 2 + 12 + 4 + 6 = 24.
    size_t n = 2 + 12 * m_entries.size() + 4;
    for (const Entry& e : m_entries) {
      if (e.value.size() > 4) n += e.value.size() + (e.value.size() & 1);
    }
    return n;
  }

  // Appends it to out, which ends at its offset.
  void write(std::vector<uint8_t>& out) {
    // TIFF wants ascending tags, while the entries come in the order of the caller; MAKE, for one,
    // is added after SOFTWARE.
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    const size_t start = out.size();
    // Where the first outlying value will go. Offsets count from the start of the file, so out has
    // to hold everything from the header on.
    size_t data = start + 2 + 12 * m_entries.size() + 4;
    putLE16(out, static_cast<uint16_t>(m_entries.size()));
    for (const Entry& e : m_entries) {
      putLE16(out, e.tag);
      putLE16(out, e.type);
      putLE32(out, e.count);
      if (e.value.size() <= 4) {
        std::vector<uint8_t> inline4 = e.value;
        inline4.resize(4, 0);
        out.insert(out.end(), inline4.begin(), inline4.end());
      } else {
        putLE32(out, static_cast<uint32_t>(data));
        data += e.value.size() + (e.value.size() & 1);
      }
    }
    putLE32(out, 0);  // no next directory
    // Has to visit the entries in the same order, and pad alike, as the loop above that handed out
    // the offsets.
    for (const Entry& e : m_entries) {
      if (e.value.size() <= 4) continue;
      out.insert(out.end(), e.value.begin(), e.value.end());
      if (e.value.size() & 1) out.push_back(0);
    }
  }

 private:
  struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    std::vector<uint8_t> value;
  };
  std::vector<Entry> m_entries;
};

// Baseline tags.
constexpr uint16_t IMAGE_WIDTH = 256, IMAGE_LENGTH = 257, BITS_PER_SAMPLE = 258, COMPRESSION = 259,
                   PHOTOMETRIC = 262, IMAGE_DESCRIPTION = 270, MAKE = 271, MODEL = 272, STRIP_OFFSETS = 273,
                   SAMPLES_PER_PIXEL = 277, ROWS_PER_STRIP = 278, STRIP_BYTE_COUNTS = 279, PLANAR_CONFIG = 284,
                   SOFTWARE = 305, DATE_TIME = 306, SAMPLE_FORMAT = 339, EXIF_IFD = 34665, GPS_IFD = 34853;
// The float a pixel without an object temperature holds.
constexpr uint32_t QUIET_NAN = 0x7FC00000;

// EXIF and GPS tags.
constexpr uint16_t EXIF_VERSION = 36864, DATE_TIME_ORIGINAL = 36867;
constexpr uint16_t GPS_VERSION = 0, GPS_LATITUDE_REF = 1, GPS_LATITUDE = 2, GPS_LONGITUDE_REF = 3,
                   GPS_LONGITUDE = 4, GPS_ALTITUDE_REF = 5, GPS_ALTITUDE = 6;

}  // namespace

std::vector<uint8_t> encodeTemperatureTiff(const TemperatureFrame& frame, const TiffTags& tags, NoDataValue noData) {
  const uint32_t width = static_cast<uint32_t>(frame.width);
  const uint32_t height = static_cast<uint32_t>(frame.height);
  const uint32_t stripBytes = width * height * 4;

  Ifd main;
  main.longValue(IMAGE_WIDTH, width);
  main.longValue(IMAGE_LENGTH, height);
  main.shortValue(BITS_PER_SAMPLE, 32);
  main.shortValue(COMPRESSION, 1);   // none
  main.shortValue(PHOTOMETRIC, 1);   // black is zero
  main.ascii(IMAGE_DESCRIPTION, tags.description);
  main.longValue(STRIP_OFFSETS, 0);  // set below
  main.shortValue(SAMPLES_PER_PIXEL, 1);
  main.longValue(ROWS_PER_STRIP, height);
  main.longValue(STRIP_BYTE_COUNTS, stripBytes);
  main.shortValue(PLANAR_CONFIG, 1);  // contiguous
  main.ascii(SOFTWARE, tags.software);
  main.shortValue(SAMPLE_FORMAT, 3);  // IEEE floating point

  Ifd exifIfd;
  Ifd gpsIfd;
  if (tags.exif) {
    const Exif& x = *tags.exif;
    main.ascii(MAKE, x.make);
    main.ascii(MODEL, x.model);
    main.ascii(DATE_TIME, x.dateTime);
    if (!x.dateTimeOriginal.empty()) {
      // UNDEFINED data carries no closing zero, so the count is exactly 4.
      exifIfd.add(EXIF_VERSION, TYPE_UNDEFINED, 4, {'0', '2', '3', '2'});
      exifIfd.ascii(DATE_TIME_ORIGINAL, x.dateTimeOriginal);
    }
    // Any one of the three is enough for a GPS directory; the absent ones get no tags.
    if (x.latitude || x.longitude || x.altitude) {
      gpsIfd.add(GPS_VERSION, TYPE_BYTE, 4, {2, 3, 0, 0});
      if (x.latitude) {
        gpsIfd.ascii(GPS_LATITUDE_REF, std::string(1, x.latitude->ref));
        gpsIfd.rationals(GPS_LATITUDE, x.latitude->dms, 3);
      }
      if (x.longitude) {
        gpsIfd.ascii(GPS_LONGITUDE_REF, std::string(1, x.longitude->ref));
        gpsIfd.rationals(GPS_LONGITUDE, x.longitude->dms, 3);
      }
      if (x.altitude) {
        gpsIfd.add(GPS_ALTITUDE_REF, TYPE_BYTE, 1, {static_cast<uint8_t>(x.belowSeaLevel ? 1 : 0)});
        gpsIfd.rationals(GPS_ALTITUDE, &*x.altitude, 1);
      }
    }
  }
  // Added with 0 before main.size() is taken below, because each entry takes 12 bytes and shifts
  // what follows; setLong fills in the offsets.
  if (!exifIfd.empty()) main.longValue(EXIF_IFD, 0);
  if (!gpsIfd.empty()) main.longValue(GPS_IFD, 0);

  // Header, the main directory, the EXIF and GPS directories, the strip.
  const size_t mainAt = 8;
  // size() is even, so each part starts at an even offset. Without texts and EXIF data there are
  // 11 entries, 2 + 132 + 4 = 138 bytes, and the strip starts at 146.
  const size_t exifAt = mainAt + main.size();
  const size_t gpsAt = exifAt + (exifIfd.empty() ? 0 : exifIfd.size());
  const size_t stripAt = gpsAt + (gpsIfd.empty() ? 0 : gpsIfd.size());
  main.setLong(STRIP_OFFSETS, static_cast<uint32_t>(stripAt));
  main.setLong(EXIF_IFD, static_cast<uint32_t>(exifAt));
  main.setLong(GPS_IFD, static_cast<uint32_t>(gpsAt));

  std::vector<uint8_t> out = {'I', 'I', 42, 0};
  putLE32(out, static_cast<uint32_t>(mainAt));
  main.write(out);
  if (!exifIfd.empty()) exifIfd.write(out);
  if (!gpsIfd.empty()) gpsIfd.write(out);
  out.reserve(out.size() + stripBytes);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      // Stays for a pixel without a measurement, unless noData is Placeholder, in which case the
      // frame's own value is written.
      uint32_t bits = QUIET_NAN;
      if (noData == NoDataValue::Placeholder || frame.outcomeAt(x, y) == Outcome::Measured) {
        const float v = frame.at(x, y);
        // Copies the float's bit pattern; putLE32 then fixes the byte order.
        std::memcpy(&bits, &v, sizeof bits);
      }
      putLE32(out, bits);
    }
  }
  return out;
}

}  // namespace irtemp::common
