/*
 * Packs each three bytes into a 24-bit number and writes it as four 6-bit digits, with '=' where
 * the last group lacks bytes.
 */
#include "common/base64.h"

namespace irtemp::common {

std::string base64(const std::vector<uint8_t>& bytes) {
  static const char* const DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // The exact final length: 4 bytes make two groups, so 8 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t n = (static_cast<uint32_t>(bytes[i]) << 16) |
                       (i + 1 < bytes.size() ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0) |
                       (i + 2 < bytes.size() ? static_cast<uint32_t>(bytes[i + 2]) : 0);
    text += DIGITS[(n >> 18) & 63];
    text += DIGITS[(n >> 12) & 63];
    text += i + 1 < bytes.size() ? DIGITS[(n >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? DIGITS[n & 63] : '=';
  }
  return text;
}

}  // namespace irtemp::common
