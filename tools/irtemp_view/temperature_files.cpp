/*
 * Turns a file name into a download header, byte by byte, so that quotes and line breaks never
 * reach the output raw.
 */
#include "irtemp_view/temperature_files.h"

namespace irtemp::view {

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
      // Byte 0xC3 gives %C3; the unsigned c keeps both indexes within 0 to 15.
      encoded += '%';
      encoded += HEX[c >> 4];
      encoded += HEX[c & 15];
    }
  }
  return "attachment; filename=\"" + fallback + "\"; filename*=UTF-8''" + encoded;
}

}  // namespace irtemp::view
