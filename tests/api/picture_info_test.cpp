// The picture's size and EXIF as the C++ API reads them from the JPEG in
// front of the measurement data, checked against libexiv2's reading of the
// same bytes (the reader the tool's media module uses, with the same rules
// for which fields count as present).

#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <irtemp/picture_info.hpp>

namespace irtemp::test {
namespace {

using Bytes = std::vector<uint8_t>;

// TIFF's codes for the types of a value. The builder stores BYTE and ASCII as one byte per value
// and the other types as 32-bit words, a rational as two of them, so a new type of another width
// needs a change in valueSize and putValue too.
constexpr uint16_t BYTE = 1, ASCII = 2, LONG = 4, RATIONAL = 5, SRATIONAL = 10;

// One directory entry; the value as the values it holds (texts as their
// bytes, rationals as numerator, denominator pairs).
struct Field {
  uint16_t tag;
  uint16_t type;
  std::vector<uint32_t> values;  // each a byte, a long, or half a rational
  uint32_t count = 0;            // 0: the count the values give
  uint32_t pointer = 0;          // non-zero: the value's offset, instead of where it is put
};

// The count of an ASCII field includes its closing NUL, so "N" becomes two values. The cast
// through uint8_t keeps a character above 127 from being widened to a large 32-bit number.
Field text(uint16_t tag, const std::string& t, bool withNul = true) {
  Field f{tag, ASCII, {}};
  for (char c : t) f.values.push_back(static_cast<uint8_t>(c));
  if (withNul) f.values.push_back(0);
  return f;
}

// The pairs stand flat, numerator first: {48, 1, 51, 1, 2964, 100} is three rationals, and the
// entry's count becomes 3, not 6.
Field rationals(uint16_t tag, std::vector<uint32_t> pairs, uint16_t type = RATIONAL) { return Field{tag, type, pairs}; }

// The TIFF structure of an EXIF segment: IFD0, then the EXIF and GPS
// directories it points to (when they have entries), then the values that
// do not fit in an entry.
struct TiffBuilder {
  bool little = true;
  // Entries are written in the order given here. TIFF wants them ascending by tag, so a new field
  // belongs at its place by number. The pointers to the EXIF and GPS directories are added by
  // build() and are not listed in ifd0.
  std::vector<Field> ifd0, exif, gps;

  // All offsets are worked out before anything is written, since IFD0 holds pointers to what
  // follows it. For the sample, IFD0 has 3 + 2 entries and takes 66 bytes after the 8-byte header,
  // so the EXIF directory lies at 74, the GPS directory at 92 and the values from 170; the whole
  // is 287 bytes long.
  Bytes build() const {
    std::vector<Field> first = ifd0;
    // Each directory that is present costs IFD0 one more entry, which must be counted here
    // already: the same conditions decide below whether the pointer is added. If the two
    // disagreed, every later offset would be wrong by 12 bytes.
    const size_t ifdSize[3] = {directorySize(ifd0.size() + !exif.empty() + !gps.empty()), directorySize(exif.size()),
                               directorySize(gps.size())};
    const uint32_t exifAt = static_cast<uint32_t>(8 + ifdSize[0]);
    const uint32_t gpsAt = static_cast<uint32_t>(exifAt + (exif.empty() ? 0 : ifdSize[1]));
    if (!exif.empty()) first.push_back(Field{0x8769, LONG, {exifAt}});
    if (!gps.empty()) first.push_back(Field{0x8825, LONG, {gpsAt}});
    Bytes out = {static_cast<uint8_t>(little ? 'I' : 'M'), static_cast<uint8_t>(little ? 'I' : 'M')};
    put16(out, 42);
    put32(out, 8);
    Bytes data;
    size_t dataAt = gpsAt + (gps.empty() ? 0 : ifdSize[2]);
    // The three calls must keep the order in which the offsets were computed. They share data and
    // dataAt: each call appends its long values to data and moves dataAt on by as much, so that
    // the offsets hold once data is put behind the last directory.
    writeDirectory(out, first, data, dataAt);
    if (!exif.empty()) writeDirectory(out, exif, data, dataAt);
    if (!gps.empty()) writeDirectory(out, gps, data, dataAt);
    out.insert(out.end(), data.begin(), data.end());
    return out;
  }

 private:
  // Two bytes for the number of entries, 12 for each entry and four for the offset of the next
  // directory. An absent directory takes no room at all.
  static size_t directorySize(size_t n) { return n == 0 ? 0 : 2 + 12 * n + 4; }
  static size_t valueSize(const Field& f) {
    if (f.type == BYTE || f.type == ASCII) return f.values.size();
    return f.values.size() * 4;
  }
  void put16(Bytes& b, uint32_t v) const {
    little ? b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}) : b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
  }
  void put32(Bytes& b, uint32_t v) const {
    if (little) {
      b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    } else {
      b.insert(b.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    }
  }
  void putValue(Bytes& b, const Field& f) const {
    for (uint32_t v : f.values) (f.type == BYTE || f.type == ASCII) ? b.push_back(uint8_t(v)) : put32(b, v);
  }
  void writeDirectory(Bytes& out, const std::vector<Field>& fields, Bytes& data, size_t& dataAt) const {
    put16(out, static_cast<uint32_t>(fields.size()));
    for (const Field& f : fields) {
      put16(out, f.tag);
      put16(out, f.type);
      const uint32_t count = f.count != 0 ? f.count
                             : (f.type == RATIONAL || f.type == SRATIONAL) ? static_cast<uint32_t>(f.values.size() / 2)
                                                                         : static_cast<uint32_t>(f.values.size());
      put32(out, count);
      Bytes value;
      putValue(value, f);
      // A value of up to four bytes stands in the entry itself, at its front and padded with zeros
      // in either byte order: "N" and its NUL give 4E 00 00 00. A field with a pointer of its own
      // takes the other way even when its value is short.
      if (valueSize(f) <= 4 && f.pointer == 0) {
        value.resize(4, 0);
        out.insert(out.end(), value.begin(), value.end());
      } else {
        // With a false pointer the value is still appended and dataAt still moves on, so one field
        // can be misdirected while the offsets of the others stay right.
        put32(out, f.pointer != 0 ? f.pointer : static_cast<uint32_t>(dataAt));
        data.insert(data.end(), value.begin(), value.end());
        dataAt += value.size();
      }
    }
    // No further directory follows this one.
    put32(out, 0);
  }
};

// The length counts its own two bytes but not the marker, and is big-endian whatever the byte
// order of the TIFF inside. Six bytes of content give a length of 8; content beyond 65533 bytes
// would not fit the field.
void segment(Bytes& jpeg, uint8_t marker, const Bytes& content) {
  const size_t length = content.size() + 2;
  jpeg.insert(jpeg.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
  jpeg.insert(jpeg.end(), content.begin(), content.end());
}

// The six bytes "Exif", 0, 0 mark the segment as EXIF. Offsets in the TIFF structure count from
// the byte after them, which is why TiffBuilder needs to know nothing of its place in the JPEG.
Bytes exifSegment(const Bytes& tiff) {
  Bytes content = {'E', 'x', 'i', 'f', 0, 0};
  content.insert(content.end(), tiff.begin(), tiff.end());
  return content;
}

// A JPEG of width x height with the segments given before its frame header,
// then a scan of a few bytes.
Bytes jpegWith(const std::vector<std::pair<uint8_t, Bytes>>& segments, int width = 640, int height = 480) {
  Bytes jpeg = {0xFF, 0xD8};
  segment(jpeg, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  for (const auto& s : segments) segment(jpeg, s.first, s.second);
  // The baseline frame header: 8 bits per sample, then the height before the width, then one
  // component.
  segment(jpeg, 0xC0, {8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), 1, 1, 0x11, 0});
  segment(jpeg, 0xDA, {1, 1, 0, 0, 63, 0});
  // Two bytes of scan data and the end marker. They need not decode to an image, as the tests only
  // read what stands in the segments.
  jpeg.insert(jpeg.end(), {0x12, 0x34, 0xFF, 0xD9});
  return jpeg;
}

Bytes jpegWithExif(const TiffBuilder& t) { return jpegWith({{0xE1, exifSegment(t.build())}}); }

// The fields of the tool's sample picture.
TiffBuilder sampleTiff() {
  TiffBuilder t;
  t.ifd0 = {text(0x010F, "irtemp"), text(0x0110, "sample camera"), text(0x0132, "2024:03:15 08:00:00")};
  t.exif = {text(0x9003, "2024:03:14 10:25:00")};
  // The cases below replace these by position: 0 and 1 are the latitude's reference and value, 2
  // and 3 the longitude's, 4 and 5 the altitude's. An entry put in between would shift them.
  t.gps = {text(1, "N"),
           rationals(2, {48, 1, 51, 1, 2964, 100}),
           text(3, "E"),
           rationals(4, {2, 1, 17, 1, 4020, 100}),
           Field{5, BYTE, {0}},
           rationals(6, {35, 1})};
  return t;
}

// ---- what libexiv2 reads, by the media module's rules

std::string exivText(const Exiv2::ExifData& exif, const char* key) {
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  // An absent field and an empty one both read as "", so describe() shows no difference between
  // them.
  if (it == exif.end() || it->count() == 0) return "";
  std::string t = it->toString();
  while (!t.empty() && (t.back() == '\0' || t.back() == ' ')) t.pop_back();
  return t;
}

// All or nothing: the field must hold exactly count rationals, and one with a negative numerator
// or a denominator that is not positive discards the whole field. The check also keeps the casts
// to unsigned from changing a value.
std::optional<std::vector<ExifRational>> exivRationals(const Exiv2::ExifData& exif, const char* key, long count) {
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  if (it == exif.end() || it->count() != count) return std::nullopt;
  std::vector<ExifRational> out;
  for (long i = 0; i < count; ++i) {
    const Exiv2::Rational r = it->toRational(i);
    if (r.first < 0 || r.second <= 0) return std::nullopt;
    out.push_back(ExifRational{static_cast<uint32_t>(r.first), static_cast<uint32_t>(r.second)});
  }
  return out;
}

// Every field as one line of text, so that a difference reads at once.
std::string describe(const Exif& x) {
  // Two readings are compared by this text alone, so a field added to Exif goes unchecked until it
  // is added here. Rationals are printed unreduced, which tells 2964/100 from 741/25.
  std::string s = "original=" + x.dateTimeOriginal + " changed=" + x.dateTime + " make=" + x.make +
                  " model=" + x.model;
  const auto coordinate = [](const std::optional<GpsCoordinate>& c) {
    if (!c) return std::string("-");
    std::string t(1, c->ref);
    for (const ExifRational& r : c->dms) t += " " + std::to_string(r.numerator) + "/" + std::to_string(r.denominator);
    return t;
  };
  s += " latitude=" + coordinate(x.latitude) + " longitude=" + coordinate(x.longitude);
  s += " altitude=" + (x.altitude ? std::to_string(x.altitude->numerator) + "/" +
                                        std::to_string(x.altitude->denominator)
                                  : std::string("-"));
  return s + (x.belowSeaLevel ? " below" : "");
}

std::optional<GpsCoordinate> exivCoordinate(const Exiv2::ExifData& exif, const char* refKey, const char* key,
                                            char negative, char positive) {
  const std::string ref = exivText(exif, refKey);
  const auto dms = exivRationals(exif, key, 3);
  // A coordinate needs both its reference and its three rationals. Any first letter other than the
  // negative one then counts as the positive direction.
  if (ref.empty() || !dms) return std::nullopt;
  GpsCoordinate c;
  c.ref = ref[0] == negative ? negative : positive;
  std::copy(dms->begin(), dms->end(), c.dms);
  return c;
}

// The oracle. libexiv2 reports bytes it cannot take by throwing, so this is called with sound
// pictures only; its warnings are muted to keep them out of the test output.
std::optional<Exif> exiv2Reading(const Bytes& jpeg) {
  Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
  Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(jpeg.data(), static_cast<long>(jpeg.size()));
  image->readMetadata();
  const Exiv2::ExifData& exif = image->exifData();
  if (exif.empty()) return std::nullopt;
  Exif x;
  x.dateTimeOriginal = exivText(exif, "Exif.Photo.DateTimeOriginal");
  x.dateTime = exivText(exif, "Exif.Image.DateTime");
  x.make = exivText(exif, "Exif.Image.Make");
  x.model = exivText(exif, "Exif.Image.Model");
  x.latitude = exivCoordinate(exif, "Exif.GPSInfo.GPSLatitudeRef", "Exif.GPSInfo.GPSLatitude", 'S', 'N');
  x.longitude = exivCoordinate(exif, "Exif.GPSInfo.GPSLongitudeRef", "Exif.GPSInfo.GPSLongitude", 'W', 'E');
  if (const auto a = exivRationals(exif, "Exif.GPSInfo.GPSAltitude", 1)) x.altitude = (*a)[0];
  const auto ref = exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSAltitudeRef"));
  // Only the value 1 means below sea level; a missing reference counts as above.
  x.belowSeaLevel = ref != exif.end() && ref->count() > 0 && ref->toLong(0) == 1;
  return x;
}

// ---- sound EXIF: the same fields as libexiv2 reads

struct SoundCase {
  const char* name;
  std::function<TiffBuilder()> make;
  const char* expected;  // describe() of the reading
};

// The suite is instantiated without a name generator, so its tests are numbered; this puts the
// case's name beside the number instead of a dump of the struct's bytes.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class ReadExif : public testing::TestWithParam<SoundCase> {};

// The reading is held against a written text and against libexiv2. The text shows what is meant
// and catches a mistake the two readers share; libexiv2 catches an expectation written wrongly.
TEST_P(ReadExif, ReadsWhatLibexiv2Reads) {
  const Bytes jpeg = jpegWithExif(GetParam().make());
  const Result<std::optional<Exif>> read = readExif(jpeg);
  ASSERT_TRUE(read.ok()) << read.error().message;
  ASSERT_TRUE(read.value().has_value());
  EXPECT_EQ(describe(*read.value()), GetParam().expected);
  const std::optional<Exif> oracle = exiv2Reading(jpeg);
  ASSERT_TRUE(oracle.has_value());
  EXPECT_EQ(describe(*read.value()), describe(*oracle));
}

TiffBuilder changed(const std::function<void(TiffBuilder&)>& change) {
  TiffBuilder t = sampleTiff();
  change(t);
  return t;
}

const char* const SAMPLE_READING =
    "original=2024:03:14 10:25:00 changed=2024:03:15 08:00:00 make=irtemp model=sample camera latitude=N 48/1 51/1 "
    "2964/100 longitude=E 2/1 17/1 4020/100 altitude=35/1";

INSTANTIATE_TEST_SUITE_P(
    Pictures, ReadExif,
    testing::Values(
        SoundCase{"LittleEndian", sampleTiff, SAMPLE_READING},
        SoundCase{"BigEndian", [] { return changed([](TiffBuilder& t) { t.little = false; }); }, SAMPLE_READING},
        SoundCase{"SouthWestBelowSeaLevel",
                  [] {
                    return changed([](TiffBuilder& t) {
                      t.gps[0] = text(1, "S");
                      t.gps[2] = text(3, "W");
                      t.gps[4] = Field{5, BYTE, {1}};
                    });
                  },
                  "original=2024:03:14 10:25:00 changed=2024:03:15 08:00:00 make=irtemp model=sample camera "
                  "latitude=S 48/1 51/1 2964/100 longitude=W 2/1 17/1 4020/100 altitude=35/1 below"},
        SoundCase{"TextsPaddedWithSpacesAndNuls",
                  [] {
                    return changed([](TiffBuilder& t) {
                      // The length of 10 is given because the constructor would otherwise stop at
                      // the first NUL. text() adds one more, so the field holds 11 bytes, of which
                      // the reading keeps "irtemp".
                      t.ifd0[0] = text(0x010F, std::string("irtemp  \0\0", 10));
                      t.ifd0[1] = text(0x0110, "IR 7", false);  // four bytes, inside the entry
                    });
                  },
                  "original=2024:03:14 10:25:00 changed=2024:03:15 08:00:00 make=irtemp model=IR 7 latitude=N 48/1 "
                  "51/1 2964/100 longitude=E 2/1 17/1 4020/100 altitude=35/1"},
        SoundCase{"NoGpsNoExifDirectory",
                  [] {
                    return changed([](TiffBuilder& t) {
                      t.exif.clear();
                      t.gps.clear();
                    });
                  },
                  "original= changed=2024:03:15 08:00:00 make=irtemp model=sample camera latitude=- longitude=- "
                  "altitude=-"},
        // Coordinates the tool would show wrongly are left out: two
        // rationals, a zero denominator, a reference without a value.
        SoundCase{"ImpossibleCoordinates",
                  [] {
                    return changed([](TiffBuilder& t) {
                      t.gps[1] = rationals(2, {48, 1, 51, 1});
                      t.gps[3] = rationals(4, {2, 1, 17, 0, 4020, 100});
                      t.gps[5] = rationals(6, {35, 0});
                    });
                  },
                  "original=2024:03:14 10:25:00 changed=2024:03:15 08:00:00 make=irtemp model=sample camera "
                  "latitude=- longitude=- altitude=-"},
        SoundCase{"SignedRationals",
                  [] {
                    return changed([](TiffBuilder& t) {
                      t.gps[1] = rationals(2, {48, 1, 51, 1, 2964, 100}, SRATIONAL);
                      // 0xFFFFFFEF is -17 in 32-bit two's complement. The signed type alone does
                      // not rule a coordinate out, as the latitude shows; the negative part does.
                      t.gps[3] = rationals(4, {2, 1, 0xFFFFFFEF, 1, 4020, 100}, SRATIONAL);  // -17 minutes
                    });
                  },
                  "original=2024:03:14 10:25:00 changed=2024:03:15 08:00:00 make=irtemp model=sample camera "
                  "latitude=N 48/1 51/1 2964/100 longitude=- altitude=35/1"}));

// googletest registers the parameterized tests as Pictures/ReadExif, so this suite of the same
// name is a separate one and does not use the fixture class.
TEST(ReadExif, DegreesAndCaptureTimeAsTheToolShowsThem) {
  const Result<std::optional<Exif>> read = readExif(jpegWithExif(sampleTiff()));
  ASSERT_TRUE(read.ok() && read.value());
  const Exif& x = *read.value();
  // The seconds are 2964/100 = 29.64, so the latitude is 48 + 0.85 + 0.00823, about 48.8582
  // degrees.
  EXPECT_DOUBLE_EQ(x.latitude->degrees(), 48 + 51 / 60.0 + 29.64 / 3600);
  EXPECT_DOUBLE_EQ(x.longitude->degrees(), 2 + 17 / 60.0 + 40.2 / 3600);
  EXPECT_EQ(x.altitudeMetres(), 35.0);
  EXPECT_EQ(x.captureTime(), "2024-03-14 10:25:00");

  // A copy with the original time cleared must fall back on the time of change. The signs come
  // from the flag and the reference letter, since the stored rationals themselves stay positive.
  Exif changedOnly = x;
  changedOnly.dateTimeOriginal.clear();
  changedOnly.belowSeaLevel = true;
  changedOnly.latitude->ref = 'S';
  EXPECT_EQ(changedOnly.captureTime(), "2024-03-15 08:00:00");
  EXPECT_EQ(changedOnly.altitudeMetres(), -35.0);
  EXPECT_DOUBLE_EQ(changedOnly.latitude->degrees(), -(48 + 51 / 60.0 + 29.64 / 3600));
  EXPECT_EQ(Exif().captureTime(), "");
  // NaN keeps a missing altitude apart from a measured 0 m.
  EXPECT_TRUE(std::isnan(Exif().altitudeMetres()));
}

// ---- pictures without EXIF, and damaged EXIF

TEST(ReadExif, NothingWithoutAnExifSegmentBeforeTheScan) {
  const Bytes xmp = jpegWith({{0xE1, {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', 0}}});
  Bytes afterScan = jpegWith({});
  const Bytes late = jpegWithExif(sampleTiff());
  // Everything of the second picture between its start and end markers goes in front of this one's
  // end marker, so its EXIF segment stands after a scan, where it must not be found.
  afterScan.insert(afterScan.end() - 2, late.begin() + 2, late.end() - 2);
  Bytes cut = jpegWithExif(sampleTiff());
  // The TIFF structure begins at byte 30: 2 for the start marker, 18 for the JFIF segment, 4 for
  // marker and length, 6 for the identifier. The segment's length thus runs past the end of the
  // picture, which counts as no EXIF, not as damaged EXIF.
  cut.resize(40);  // inside the EXIF segment
  for (const Bytes& jpeg : {Bytes{}, Bytes{0xFF, 0xD8, 0xFF, 0xD9}, jpegWith({}), xmp, afterScan, cut}) {
    const Result<std::optional<Exif>> read = readExif(jpeg);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_FALSE(read.value().has_value());
  }
}

struct DamagedCase {
  const char* name;
  std::function<Bytes()> tiff;
  const char* says;
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedExif : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedExif, IsRefusedSayingWhy) {
  const Result<std::optional<Exif>> read = readExif(jpegWith({{0xE1, exifSegment(GetParam().tiff())}}));
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().kind, ErrorKind::InvalidArgument);
  EXPECT_EQ(read.error().message, std::string("the picture's EXIF cannot be read: ") + GetParam().says);
}

// Changes bytes of the finished structure, so positions are those of the little-endian sample: 0
// the byte order, 2 the number 42, 4 the first directory's offset, 8 its number of entries.
Bytes sampleWith(const std::function<void(Bytes&)>& change) {
  Bytes b = sampleTiff().build();
  change(b);
  return b;
}

// In the last two rows a high byte is changed: b[5] = 0x40 moves the directory from 8 to 16392,
// and b[9] = 0x7F turns 5 entries into 32517, which would take some 390 kB of a 287-byte
// structure.
INSTANTIATE_TEST_SUITE_P(
    Segments, DamagedExif,
    testing::Values(DamagedCase{"Short", [] { return Bytes{'I', 'I', 42}; }, "its TIFF header is cut short"},
                    DamagedCase{"NoByteOrder", [] { return sampleWith([](Bytes& b) { b[0] = b[1] = 'X'; }); },
                                "its TIFF header names no byte order"},
                    DamagedCase{"No42", [] { return sampleWith([](Bytes& b) { b[2] = 43; }); },
                                "its TIFF header lacks the number 42"},
                    DamagedCase{"FirstDirectoryOutside", [] { return sampleWith([](Bytes& b) { b[5] = 0x40; }); },
                                "its first directory lies outside the segment"},
                    DamagedCase{"TooManyEntries", [] { return sampleWith([](Bytes& b) { b[9] = 0x7F; }); },
                                "its first directory lies outside the segment"}));

// A field whose value or directory lies outside the segment is left out;
// the rest is read.
TEST(ReadExif, LeavesOutWhatLiesOutsideTheSegment) {
  TiffBuilder t = sampleTiff();
  t.ifd0[1].pointer = 0xFFFFFFF0;  // the model
  t.gps[1].pointer = 60000;        // the latitude
  Result<std::optional<Exif>> read = readExif(jpegWithExif(t));
  ASSERT_TRUE(read.ok() && read.value());
  EXPECT_EQ(read.value()->make, "irtemp");
  EXPECT_EQ(read.value()->model, "");
  EXPECT_FALSE(read.value()->latitude.has_value());
  EXPECT_TRUE(read.value()->longitude.has_value());

  Bytes b = sampleTiff().build();
  // The EXIF directory's pointer (IFD0's fourth entry) far outside.
  const size_t value = 8 + 2 + 3 * 12 + 8;
  // The position is 54, and the pointer 74 becomes 0xF0F0 = 61680. Only the original time is lost
  // with that directory; the GPS directory has its own pointer in IFD0.
  b[value] = b[value + 1] = 0xF0;
  read = readExif(jpegWith({{0xE1, exifSegment(b)}}));
  ASSERT_TRUE(read.ok() && read.value());
  EXPECT_EQ(read.value()->dateTimeOriginal, "");
  EXPECT_EQ(read.value()->make, "irtemp");
  EXPECT_TRUE(read.value()->latitude.has_value());
}

// Every byte of the segment changed, and the segment cut at every length:
// each reading stays inside the segment's bytes (the sanitizer builds see
// every read) and ends either with fields or with the refusal above.
TEST(ReadExif, EveryDamagedSegmentIsReadWithinItsBytes) {
  const Bytes tiff = sampleTiff().build();
  std::vector<Bytes> damaged;
  for (size_t at = 0; at < tiff.size(); ++at) {
    for (uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      Bytes t = tiff;
      t[at] = value;
      damaged.push_back(t);
    }
  }
  // The cut is made before the segment is wrapped, so the segment's length fits what is left and
  // the reader meets a short TIFF structure, not a short JPEG.
  for (size_t n = 0; n < tiff.size(); ++n) damaged.emplace_back(tiff.begin(), tiff.begin() + static_cast<long>(n));
  size_t refused = 0, read = 0;
  for (const Bytes& t : damaged) {
    const Result<std::optional<Exif>> exif = readExif(jpegWith({{0xE1, exifSegment(t)}}));
    if (!exif.ok()) {
      ++refused;
      EXPECT_EQ(exif.error().message.rfind("the picture's EXIF cannot be read: ", 0), 0u) << exif.error().message;
      continue;
    }
    // Once the TIFF header and the first directory hold, the result has a value even if fields
    // were lost; an empty one would claim that the picture carries no EXIF.
    ASSERT_TRUE(exif.value().has_value());
    ++read;
    const Exif& x = *exif.value();
    for (const std::string* text : {&x.dateTimeOriginal, &x.dateTime, &x.make, &x.model}) {
      // A damaged count can claim any length. A text longer than the segment could not have come
      // from its bytes.
      EXPECT_LT(text->size(), t.size());
    }
  }
  // Both outcomes must occur, or the loop would pass with a reader that refuses everything or
  // nothing.
  EXPECT_GT(refused, 0u);
  EXPECT_GT(read, 0u);
}

TEST(PictureSize, FromTheFirstFrameHeader) {
  const std::optional<ImageSize> size = pictureSize(jpegWith({}, 320, 240));
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->width, 320);
  EXPECT_EQ(size->height, 240);
  // A Huffman table (0xC4) is no frame header; fill bytes before a marker
  // are skipped.
  Bytes withTable = {0xFF, 0xD8, 0xFF, 0xFF, 0xC4, 0, 3, 0};
  const Bytes rest = jpegWith({}, 17, 9);
  // The second picture follows without its start marker, so the table is the first segment. Its
  // marker lies among those of the frame headers, 0xC0 to 0xCF, and a test of that range alone
  // would take it for one.
  withTable.insert(withTable.end(), rest.begin() + 2, rest.end());
  ASSERT_TRUE(pictureSize(withTable).has_value());
  EXPECT_EQ(pictureSize(withTable)->width, 17);
  EXPECT_EQ(pictureSize(withTable)->height, 9);
  // The last of these has a frame header that claims 4096 bytes and ends after one byte of
  // content, before any size.
  for (const Bytes& none : {Bytes{}, Bytes{0xFF, 0xD8, 0xFF, 0xD9}, Bytes{'G', 'I', 'F', '8', '9', 'a'},
                            Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0x10, 0x00, 8}}) {
    EXPECT_FALSE(pictureSize(none).has_value());
  }
}

}  // namespace
}  // namespace irtemp::test
