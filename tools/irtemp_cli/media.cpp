/*
 * Encodes pictures as PNG through a module loaded on first use. module() looks up the entry point
 * once, checks the version of the table it returns, and keeps either the table or the reason there
 * is none; encodePng turns that reason into a file error.
 */
#include "irtemp_cli/media.h"

#include <mutex>

#include "irtemp_cli/command_line.h"
#include "irtemp_cli/module_loader.h"

namespace irtemp::cli {

namespace {

struct Module {
  const IrtempMedia* media = nullptr;
  std::string error;
};

const Module& module() {
  static Module m;
  static std::once_flag loaded;
  // A load that ends with an error text counts as done too, so later calls repeat that error
  // without another attempt.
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

}  // namespace

std::vector<uint8_t> encodePng(const RgbImage& image, const std::string& path) {
  const Module& m = module();
  if (m.media == nullptr) failFile("cannot write " + path + ": " + m.error);
  IrtempMediaBytes png{nullptr, 0};
  char message[256] = "";
  if (m.media->encodePng(image.data(), image.width(), image.height(), &png, message, sizeof message) != 0) {
    failFile("cannot write " + path + ": " + message);
  }
  // Copied because the module allocated the buffer on its own runtime: only its freeBytes may
  // release it.
  std::vector<uint8_t> bytes(png.data, png.data + png.size);
  m.media->freeBytes(&png);
  return bytes;
}

}  // namespace irtemp::cli
