#include "irtemp_cli/media.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "irtemp_cli/command_line.h"
#include "irtemp_cli/module_loader.h"

namespace irtemp::cli {

namespace {

// The JPEG markers that carry a frame header: SOF0 ... SOF15 less DHT (C4),
// JPG (C8) and DAC (CC).
bool isFrameHeader(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// How a walk over the segments of a JPEG picture ended.
enum class SegmentWalk {
  Stopped,     // by the visitor
  Ended,       // at the end of the picture (EOI) or the start of its scan (SOS)
  Unfollowed,  // at a structure the walk does not follow: a byte that starts no marker, a segment length
               // below 2, or fewer than four bytes after the last segment
  Exhausted,   // the segments reach the end of the bytes, or beyond it
};

// Walks the segments of a picture that starts with SOI, up to its scan:
// visit(marker, at, length) for each segment that has a length (jpeg[at]
// is its 0xFF, length its length field, not checked against the bytes
// there are), until it returns false. Fill bytes and the markers without a
// length are stepped over.
template <typename Visit>
SegmentWalk walkSegments(const std::vector<uint8_t>& jpeg, Visit visit) {
  size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    if (jpeg[at] != 0xFF) return SegmentWalk::Unfollowed;
    const uint8_t marker = jpeg[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return SegmentWalk::Ended;
    const size_t length = static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
    if (!visit(marker, at, length)) return SegmentWalk::Stopped;
    if (length < 2) return SegmentWalk::Unfollowed;
    at += 2 + length;
  }
  return at < jpeg.size() ? SegmentWalk::Unfollowed : SegmentWalk::Exhausted;
}

struct Module {
  const IrtempMedia* media = nullptr;
  std::string error;
};

const Module& module() {
  static Module m;
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    const LoadedModule loadedModule =
        loadModule("media", IRTEMP_MEDIA_FILE_NAME, IRTEMP_MEDIA_INSTALLED_DIR, IRTEMP_MEDIA_ENTRY);
    if (loadedModule.entry == nullptr) {
      m.error = loadedModule.error;
      return;
    }
    const IrtempMedia* media = reinterpret_cast<IrtempMediaEntry>(loadedModule.entry)();
    if (media == nullptr || media->version != IRTEMP_MEDIA_VERSION) {
      m.error = "the media module " + loadedModule.path + " is not the one of this irtemp";
      return;
    }
    m.media = media;
  });
  return m;
}

std::string text(const char* field) { return field; }

Rational rational(const IrtempRational& r) { return {r.numerator, r.denominator}; }

GpsCoordinate coordinate(char ref, const IrtempRational (&dms)[3]) {
  return GpsCoordinate{ref, {rational(dms[0]), rational(dms[1]), rational(dms[2])}};
}

// Whether the picture has an APP1 segment of EXIF before its scan: a
// picture without one needs no module to say so.
bool hasExifSegment(const std::vector<uint8_t>& jpeg) {
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return true;  // not a JPEG: the module judges
  static const uint8_t EXIF_NAME[] = {'E', 'x', 'i', 'f', 0, 0};
  const SegmentWalk walk = walkSegments(jpeg, [&](uint8_t marker, size_t at, size_t length) {
    const bool exif = marker == 0xE1 && length >= 8 && at + 4 + sizeof EXIF_NAME <= jpeg.size() &&
                      std::equal(EXIF_NAME, EXIF_NAME + sizeof EXIF_NAME, jpeg.begin() + static_cast<long>(at) + 4);
    return !exif;
  });
  // A structure the walk does not follow: the module judges.
  return walk == SegmentWalk::Stopped || walk == SegmentWalk::Unfollowed;
}

}  // namespace

std::optional<PictureSize> jpegSize(const std::vector<uint8_t>& jpeg) {
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return std::nullopt;
  // Nothing for a picture whose scan (or end) comes before any frame header.
  std::optional<PictureSize> size;
  walkSegments(jpeg, [&](uint8_t marker, size_t at, size_t length) {
    if (length < 2 || at + 2 + length > jpeg.size()) return false;
    if (!isFrameHeader(marker)) return true;
    if (length >= 7) size = PictureSize{jpeg[at + 7] << 8 | jpeg[at + 8], jpeg[at + 5] << 8 | jpeg[at + 6]};
    return false;
  });
  return size;
}

std::optional<Exif> readExif(const std::vector<uint8_t>& jpeg, std::string& error) {
  if (!hasExifSegment(jpeg)) return std::nullopt;
  const Module& m = module();
  if (m.media == nullptr) {
    error = m.error;
    return std::nullopt;
  }
  IrtempExif raw;
  char message[256] = "";
  const int found = m.media->readExif(jpeg.data(), jpeg.size(), &raw, message, sizeof message);
  if (found < 0) error = message;
  if (found <= 0) return std::nullopt;
  Exif exif;
  exif.dateTimeOriginal = text(raw.dateTimeOriginal);
  exif.dateTime = text(raw.dateTime);
  exif.make = text(raw.make);
  exif.model = text(raw.model);
  if (raw.hasLatitude) exif.latitude = coordinate(raw.latitudeRef[0] == 'S' ? 'S' : 'N', raw.latitude);
  if (raw.hasLongitude) exif.longitude = coordinate(raw.longitudeRef[0] == 'W' ? 'W' : 'E', raw.longitude);
  if (raw.hasAltitude) exif.altitude = rational(raw.altitude);
  exif.belowSeaLevel = raw.altitudeRef == 1;
  return exif;
}

std::vector<uint8_t> encodePng(const RgbImage& image, const std::string& path) {
  const Module& m = module();
  if (m.media == nullptr) failFile("cannot write " + path + ": " + m.error);
  IrtempMediaBytes png{nullptr, 0};
  char message[256] = "";
  if (m.media->encodePng(image.data(), image.width(), image.height(), &png, message, sizeof message) != 0) {
    failFile("cannot write " + path + ": " + message);
  }
  std::vector<uint8_t> bytes(png.data, png.data + png.size);
  m.media->freeBytes(&png);
  return bytes;
}

}  // namespace irtemp::cli
