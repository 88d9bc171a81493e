/*
 * Encodes an RGB image with libpng into a partial file and renames that to the target only after a
 * complete write.
 */
#include <png.h>

#include <cstring>

#include "irtemp_cli/cli_error.h"
#include "irtemp_cli/frame_writers.h"
#include "irtemp_cli/replacing_output.h"

namespace irtemp::cli {

void writePng(const std::string& path, const RgbImage& image) {
  ReplacingOutput output(path);
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width());
  png.height = static_cast<png_uint_32>(image.height());
  png.format = PNG_FORMAT_RGB;
  const int written = png_image_write_to_file(&png, output.partialPath().c_str(), 0, image.data(), 0, nullptr);
  if (written == 0) {
    // The message lives in png, so it is copied before the cleanup. failFile throws, and unwinding
    // removes the partial file through output's destructor.
    const std::string reason = png.message;
    png_image_free(&png);
    failFile("cannot write " + path + ": " + reason);
  }
  output.commit();
}

}  // namespace irtemp::cli
