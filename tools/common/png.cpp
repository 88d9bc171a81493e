/*
 * Encodes an RGB buffer in memory with libpng's simplified API, calling it twice so that the
 * output buffer can be sized first.
 */
#include "common/png.h"

#include <png.h>

#include <cstring>

namespace irtemp::common {

std::vector<uint8_t> encodeRgbPng(const uint8_t* rgb, int width, int height, std::string& error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGB;
  // The first call tells the size, the second writes.
  png_alloc_size_t size = 0;
  std::vector<uint8_t> bytes;
  // A row stride of 0 tells libpng that the rows follow each other without padding.
  if (png_image_write_to_memory(&png, nullptr, &size, 0, rgb, 0, nullptr) != 0) {
    bytes.resize(size);
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, rgb, 0, nullptr) != 0) {
      // size now holds the bytes really written.
      bytes.resize(size);
    } else {
      bytes.clear();
    }
  }
  if (PNG_IMAGE_FAILED(png) || bytes.empty()) {
    error = png.message[0] != '\0' ? png.message : "libpng failed";
    png_image_free(&png);
    return {};
  }
  return bytes;
}

}  // namespace irtemp::common
