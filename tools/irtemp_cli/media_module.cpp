// The media module of the irtemp tool: PNG encoding (libpng) behind the
// plain C table of media_module.h.

#include "media_module.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void setError(char* error, size_t errorSize, const std::string& text) {
  if (error == nullptr || errorSize == 0) return;
  std::snprintf(error, errorSize, "%s", text.c_str());
}

int encodePng(const unsigned char* rgb, int width, int height, IrtempMediaBytes* out, char* error,
              size_t errorSize) {
  out->data = nullptr;
  out->size = 0;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGB;
  // The first call tells the size, the second writes.
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&png, nullptr, &size, 0, rgb, 0, nullptr) != 0) {
    out->data = static_cast<unsigned char*>(std::malloc(size));
    if (out->data == nullptr) {
      png_image_free(&png);
      setError(error, errorSize, "out of memory");
      return -1;
    }
    if (png_image_write_to_memory(&png, out->data, &size, 0, rgb, 0, nullptr) != 0) out->size = size;
  }
  if (PNG_IMAGE_FAILED(png) || out->size == 0) {
    setError(error, errorSize, png.message[0] != '\0' ? png.message : "libpng failed");
    png_image_free(&png);
    std::free(out->data);
    out->data = nullptr;
    out->size = 0;
    return -1;
  }
  return 0;
}

void freeBytes(IrtempMediaBytes* bytes) {
  std::free(bytes->data);
  bytes->data = nullptr;
  bytes->size = 0;
}

const IrtempMedia MEDIA = {IRTEMP_MEDIA_VERSION, encodePng, freeBytes};

}  // namespace

extern "C" __attribute__((visibility("default"))) const IrtempMedia* irtemp_media(void) { return &MEDIA; }
