// make_sample [--exif] OUT: writes a realistic radiometric image file, a
// false-colour JPEG of a room scene followed by the camera's measurement
// data, for trying the library and its host programs out. With --exif the
// picture holds EXIF: capture time, camera make and model, GPS position.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

#include "exif.h"
#include "false_colour.h"
#include "jpeg_encoder.h"
#include "sample_scene.h"

int main(int argc, char** argv) {
  const bool exif = argc == 3 && std::strcmp(argv[1], "--exif") == 0;
  if (argc != 2 + (exif ? 1 : 0)) {
    std::fprintf(stderr, "usage: %s [--exif] OUT\n", argc > 0 ? argv[0] : "make_sample");
    return 2;
  }
  const char* out = argv[argc - 1];
  using namespace irtemp_sample;
  const std::vector<float> scene = sceneTemperatures();
  // 0 ... 45 C spans the room, the person and the drink; the hot tip
  // saturates to white, as a camera's automatic range would show it. The
  // palette is the one the irtemp tool exports with.
  const irtemp::Palette* iron = irtemp::findPalette("iron");
  if (iron == nullptr) {
    std::fprintf(stderr, "make_sample: the library has no iron palette\n");
    return 1;
  }
  const RgbImage picture = renderFalseColour(scene, SCENE_WIDTH, SCENE_HEIGHT, 0.0f, 45.0f, 4, *iron);
  std::vector<uint8_t> jpeg = encodeJpeg(picture, 90);
  if (jpeg.empty()) {
    std::fprintf(stderr, "make_sample: cannot encode the picture\n");
    return 1;
  }
  if (exif) {
    std::string why;
    jpeg = withSampleExif(jpeg, why);
    if (jpeg.empty()) {
      std::fprintf(stderr, "make_sample: cannot write the EXIF: %s\n", why.c_str());
      return 1;
    }
  }
  const irtemp::Result<irtemp::NewRadiometricFile> file = sampleFile(jpeg);
  if (!file) {
    std::fprintf(stderr, "make_sample: cannot make the sample: %s\n", file.error().message.c_str());
    return 1;
  }
  if (const irtemp::Error e = irtemp::writeRadiometricFile(out, *file)) {
    std::fprintf(stderr, "make_sample: %s\n", e.message.c_str());
    return 1;
  }
  return 0;
}
