/*
 * Decodes a PNG file into 8-bit RGB with libpng's simplified API: the first call reads the header
 * and gives the size, the second fills the buffer sized from it. A failure is reported to the
 * running test without stopping it.
 */
#include "png_reader.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

namespace irtemp::test {

DecodedPng decodePng(const std::string& path) {
  DecodedPng d;
  png_image image;
  // libpng expects the struct zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << "not a PNG: " << path << ": " << image.message;
    return d;
  }
  // Must be set before PNG_IMAGE_SIZE, which depends on it: with three bytes a pixel, 160 x 120
  // pixels need 57600 bytes.
  image.format = PNG_FORMAT_RGB;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  d.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
  }
  return d;
}


}  // namespace irtemp::test
