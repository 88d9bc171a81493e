// make_sample [--exif] [--frames N] OUT: writes a realistic radiometric
// image file, a false-colour JPEG of a room scene followed by the camera's
// measurement data, for trying the library and its host programs out. With
// --exif the picture holds EXIF: capture time, camera make and model, GPS
// position. With --frames N (2 or more) the file is a sequence of N frames
// of the scene changing: the soldering tip heats up and cools down again,
// and the shutter temperature drifts a little.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

#include "exif.h"
#include "false_colour.h"
#include "jpeg_encoder.h"
#include "sample_scene.h"

namespace {

// The most frames a file can hold behind the sample's picture stays below
// the format's 2 GB; the writer refuses what does not fit.
constexpr long MAX_FRAMES = 50000;

}  // namespace

namespace {

int usage(const char* program) {
  std::fprintf(stderr, "usage: %s [--exif] [--frames N] OUT\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* program = argc > 0 ? argv[0] : "make_sample";
  bool exif = false;
  long frames = 1;
  const char* out = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--exif") == 0) {
      exif = true;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      char* end = nullptr;
      frames = std::strtol(argv[++i], &end, 10);
      if (*argv[i] == '\0' || *end != '\0' || frames < 1 || frames > MAX_FRAMES) {
        std::fprintf(stderr, "make_sample: --frames %s: give a whole number from 1 to %ld\n", argv[i], MAX_FRAMES);
        return 2;
      }
    } else if (argv[i][0] == '-' || out != nullptr) {
      return usage(program);
    } else {
      out = argv[i];
    }
  }
  if (out == nullptr) return usage(program);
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
  const irtemp::Result<irtemp::NewRadiometricFile> file = sampleSequence(jpeg, static_cast<int>(frames));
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
