// The media module of the irtemp tool: PNG encoding (libpng) and EXIF
// reading (libexiv2) behind the plain C table of media_module.h.

#include "media_module.h"

#include <exiv2/exiv2.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "common/png.h"

namespace {

void setError(char* error, size_t errorSize, const std::string& text) {
  if (error == nullptr || errorSize == 0) return;
  std::snprintf(error, errorSize, "%s", text.c_str());
}

int encodePng(const unsigned char* rgb, int width, int height, IrtempMediaBytes* out, char* error,
              size_t errorSize) {
  out->data = nullptr;
  out->size = 0;
  std::string reason;
  const std::vector<uint8_t> png = irtemp::common::encodeRgbPng(rgb, width, height, reason);
  if (png.empty()) {
    setError(error, errorSize, reason);
    return -1;
  }
  out->data = static_cast<unsigned char*>(std::malloc(png.size()));
  if (out->data == nullptr) {
    setError(error, errorSize, "out of memory");
    return -1;
  }
  std::memcpy(out->data, png.data(), png.size());
  out->size = png.size();
  return 0;
}

void copyText(char* to, size_t size, const std::string& text) { std::snprintf(to, size, "%s", text.c_str()); }

bool findText(const Exiv2::ExifData& exif, const char* key, char* to, size_t size) {
  const Exiv2::ExifData::const_iterator it = exif.findKey(Exiv2::ExifKey(key));
  if (it == exif.end() || it->count() == 0) return false;
  std::string text = it->toString();
  while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.pop_back();
  copyText(to, size, text);
  return true;
}

bool findRationals(const Exiv2::ExifData& exif, const char* key, IrtempRational* to, long count) {
  const Exiv2::ExifData::const_iterator it = exif.findKey(Exiv2::ExifKey(key));
  if (it == exif.end() || it->count() != count) return false;
  for (long i = 0; i < count; ++i) {
    const Exiv2::Rational r = it->toRational(i);
    if (r.first < 0 || r.second <= 0) return false;
    to[i] = {static_cast<uint32_t>(r.first), static_cast<uint32_t>(r.second)};
  }
  return true;
}

std::once_flag g_exiv2Ready;

int readExif(const unsigned char* jpeg, size_t size, IrtempExif* out, char* error, size_t errorSize) {
  std::memset(out, 0, sizeof *out);
  try {
    // Exiv2 sets up its XMP parser and its log level once per process; its
    // readers are safe on several threads after that.
    std::call_once(g_exiv2Ready, [] {
      Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
      Exiv2::XmpParser::initialize();
    });
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(jpeg, static_cast<long>(size));
    if (image.get() == nullptr) {
      setError(error, errorSize, "not a picture that EXIF can be read from");
      return -1;
    }
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    if (exif.empty()) return 0;
    findText(exif, "Exif.Photo.DateTimeOriginal", out->dateTimeOriginal, sizeof out->dateTimeOriginal);
    findText(exif, "Exif.Image.DateTime", out->dateTime, sizeof out->dateTime);
    findText(exif, "Exif.Image.Make", out->make, sizeof out->make);
    findText(exif, "Exif.Image.Model", out->model, sizeof out->model);
    out->hasLatitude = findText(exif, "Exif.GPSInfo.GPSLatitudeRef", out->latitudeRef, sizeof out->latitudeRef) &&
                       findRationals(exif, "Exif.GPSInfo.GPSLatitude", out->latitude, 3);
    out->hasLongitude =
        findText(exif, "Exif.GPSInfo.GPSLongitudeRef", out->longitudeRef, sizeof out->longitudeRef) &&
        findRationals(exif, "Exif.GPSInfo.GPSLongitude", out->longitude, 3);
    out->hasAltitude = findRationals(exif, "Exif.GPSInfo.GPSAltitude", &out->altitude, 1);
    const Exiv2::ExifData::const_iterator ref = exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSAltitudeRef"));
    out->altitudeRef = ref != exif.end() && ref->count() > 0 && ref->toLong(0) == 1 ? 1 : 0;
    return 1;
  } catch (const std::exception& e) {
    setError(error, errorSize, e.what());
    return -1;
  }
}

void freeBytes(IrtempMediaBytes* bytes) {
  std::free(bytes->data);
  bytes->data = nullptr;
  bytes->size = 0;
}

const IrtempMedia MEDIA = {IRTEMP_MEDIA_VERSION, encodePng, readExif, freeBytes};

}  // namespace

extern "C" __attribute__((visibility("default"))) const IrtempMedia* irtemp_media(void) { return &MEDIA; }
