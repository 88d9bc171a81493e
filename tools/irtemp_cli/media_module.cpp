// The media module of the irtemp tool: PNG encoding (libpng, through the one
// encoder of tools/common that the viewer uses too) behind the plain C table
// of media_module.h.

#include "media_module.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    setError(error, errorSize, reason.empty() ? "libpng failed" : reason);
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

// Must run in the module, whose malloc made the block. The reset makes a second call on the same
// structure harmless.
void freeBytes(IrtempMediaBytes* bytes) {
  std::free(bytes->data);
  bytes->data = nullptr;
  bytes->size = 0;
}

const IrtempMedia MEDIA = {IRTEMP_MEDIA_VERSION, encodePng, freeBytes};

}  // namespace

// C linkage keeps the plain name that IRTEMP_MEDIA_ENTRY spells for dlsym, and default visibility
// keeps it exported when the rest is hidden. The table is static: callers never free it.
extern "C" __attribute__((visibility("default"))) const IrtempMedia* irtemp_media(void) { return &MEDIA; }
