// make_sample OUT: writes a realistic radiometric image file, a false-colour
// JPEG of a room scene followed by the camera's measurement data, for trying
// the library and its host programs out.
#include <cstdio>
#include <vector>

#include "false_colour.h"
#include "jpeg_encoder.h"
#include "radiometric_file/radiometric_file_builder.h"
#include "sample_scene.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT\n", argc > 0 ? argv[0] : "make_sample");
    return 2;
  }
  using namespace irtemp_sample;
  const std::vector<float> scene = sceneTemperatures();
  // 0 ... 45 C spans the room, the person and the drink; the hot tip
  // saturates to white, as a camera's automatic range would show it.
  const RgbImage picture = renderFalseColour(scene, SCENE_WIDTH, SCENE_HEIGHT, 0.0f, 45.0f, 4);
  const std::vector<uint8_t> jpeg = encodeJpeg(picture, 90);
  if (jpeg.empty()) {
    std::fprintf(stderr, "make_sample: cannot encode the picture\n");
    return 1;
  }
  const std::vector<uint8_t> file = buildSampleFile(jpeg);
  if (file.empty() || !irtemp::writeFileBytes(argv[1], file)) {
    std::fprintf(stderr, "make_sample: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
