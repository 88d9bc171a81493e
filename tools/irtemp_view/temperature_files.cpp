#include "irtemp_view/temperature_files.h"

#include <cstring>
#include <limits>

namespace irtemp::view {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xff));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

// TIFF field types.
constexpr uint16_t ASCII = 2;
constexpr uint16_t SHORT = 3;
constexpr uint16_t LONG = 4;

struct Entry {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  uint32_t value;  // the value itself (SHORT and LONG of count 1) or an offset
};

}  // namespace

std::vector<uint8_t> temperatureTiff(const TemperatureFrame& frame, const std::string& description) {
  const uint32_t width = static_cast<uint32_t>(frame.width);
  const uint32_t height = static_cast<uint32_t>(frame.height);
  const uint32_t dataBytes = width * height * 4;
  // Header (8 bytes), the description (NUL-terminated, padded to an even
  // length), the pixel data, then the directory.
  const uint32_t descriptionOffset = 8;
  uint32_t descriptionBytes = static_cast<uint32_t>(description.size() + 1);
  const uint32_t dataOffset = descriptionOffset + descriptionBytes + (descriptionBytes & 1);
  const uint32_t directoryOffset = dataOffset + dataBytes;
  const Entry entries[] = {
      {256, LONG, 1, width},                       // ImageWidth
      {257, LONG, 1, height},                      // ImageLength
      {258, SHORT, 1, 32},                         // BitsPerSample
      {259, SHORT, 1, 1},                          // Compression: none
      {262, SHORT, 1, 1},                          // PhotometricInterpretation: black is zero
      {270, ASCII, descriptionBytes, descriptionOffset},  // ImageDescription
      {273, LONG, 1, dataOffset},                  // StripOffsets
      {277, SHORT, 1, 1},                          // SamplesPerPixel
      {278, LONG, 1, height},                      // RowsPerStrip
      {279, LONG, 1, dataBytes},                   // StripByteCounts
      {284, SHORT, 1, 1},                          // PlanarConfiguration: contiguous
      {339, SHORT, 1, 3},                          // SampleFormat: IEEE floating point
  };
  std::vector<uint8_t> out;
  out.reserve(directoryOffset + 2 + sizeof entries / sizeof entries[0] * 12 + 4);
  out.push_back('I');
  out.push_back('I');
  put16(out, 42);
  put32(out, directoryOffset);
  out.insert(out.end(), description.begin(), description.end());
  out.push_back(0);
  if (descriptionBytes & 1) out.push_back(0);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const float t = frame.outcomeAt(x, y) == Outcome::Measured ? frame.at(x, y)
                                                                  : std::numeric_limits<float>::quiet_NaN();
      uint32_t bits = 0;
      std::memcpy(&bits, &t, sizeof bits);
      put32(out, bits);
    }
  }
  put16(out, sizeof entries / sizeof entries[0]);
  for (const Entry& e : entries) {
    put16(out, e.tag);
    put16(out, e.type);
    put32(out, e.count);
    if (e.type == SHORT && e.count == 1) {
      put16(out, e.value);
      put16(out, 0);
    } else {
      put32(out, e.value);
    }
  }
  put32(out, 0);  // no further directory
  return out;
}

std::string attachmentHeader(const std::string& name) {
  std::string fallback;
  std::string encoded;
  static const char* const HEX = "0123456789ABCDEF";
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    fallback += plain ? ch : '_';
    if (plain) {
      encoded += ch;
    } else {
      encoded += '%';
      encoded += HEX[c >> 4];
      encoded += HEX[c & 15];
    }
  }
  return "attachment; filename=\"" + fallback + "\"; filename*=UTF-8''" + encoded;
}

}  // namespace irtemp::view
