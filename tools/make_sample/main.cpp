// make_sample [options] OUT: writes a realistic radiometric image file, a
// false-colour JPEG of a room scene followed by the camera's measurement
// data, for trying the library and its host programs out. Without options it
// is always the same file, the sample. --seed N makes picture N of a survey:
// the scene, its noise, the shutter temperature and the stored parameters
// vary from one N to the next; the other options set one of them outright
// (over the seed's). With --exif the picture holds EXIF: capture time,
// camera make and model, GPS position. With --frames N (2 or more) the file
// is a sequence of N frames of the scene changing: the soldering tip heats
// up and cools down again, and the shutter temperature drifts a little.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>
#include <irtemp_version.h>

#include "exif.h"
#include "false_colour.h"
#include "jpeg_encoder.h"
#include "sample_scene.h"

namespace {

using irtemp_sample::SampleOptions;

// The most frames a file can hold behind the sample's picture stays below
// the format's 2 GB; the writer refuses what does not fit.
constexpr long MAX_FRAMES = 50000;

// What the command line asks for; unset values come from the seed, or from
// the sample.
struct Request {
  std::string out;
  bool exif = false;
  long frames = 1;
  std::optional<uint64_t> seed;
  std::optional<double> noise, shutter, room, tip;
  std::optional<float> parameters[6];
};

void addOptions(CLI::App& app, Request& r) {
  app.add_option("OUT", r.out, "the file to write")->required();
  app.add_flag("--exif", r.exif, "give the picture EXIF: capture time, camera, GPS position");
  app.add_option("--frames", r.frames, "a sequence of N frames: the tip heats up and cools down")
      ->check(CLI::Range(1L, MAX_FRAMES));
  // A negative number would wrap around to a huge seed.
  app.add_option("--seed", r.seed, "picture N of a survey: scene, noise, shutter and parameters vary with N")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--noise", r.noise, "detector noise, standard deviation in degrees C (0: none)")
      ->check(CLI::Range(0.0, 5.0));
  app.add_option("--shutter", r.shutter, "the camera's shutter temperature, degrees C")
      ->check(CLI::Range(-20.0, 80.0));
  app.add_option("--room", r.room, "the wall's temperature, degrees C (22 in the sample)")
      ->check(CLI::Range(-10.0, 60.0));
  app.add_option("--tip", r.tip, "the soldering tip's hottest temperature, degrees C")
      ->check(CLI::Range(40.0, 390.0));
  for (irtemp::Parameter p : irtemp::ALL_PARAMETERS) {
    const irtemp::ParameterRange range = irtemp::parameterRange(p);
    const std::string name = irtemp::parameterName(p);
    app.add_option("--" + name, r.parameters[static_cast<int>(p)],
                   "the stored " + name + " (" + irtemp::shortestText(range.low) + " to " +
                       irtemp::shortestText(range.high) + irtemp::parameterUnit(p) + ")")
        ->check(CLI::Range(range.low, range.high));
  }
  app.set_version_flag("--version", IRTEMP_VERSION_STRING);
  app.footer("Exit codes: 0 written; 1 the file cannot be made or written; 2 the command line is wrong.");
}

SampleOptions sampleOptions(const Request& r) {
  SampleOptions o = r.seed ? irtemp_sample::surveyOptions(*r.seed) : SampleOptions();
  if (r.noise) o.noise = *r.noise;
  if (r.shutter) o.shutterTemperature = static_cast<float>(*r.shutter);
  if (r.room) o.layout.room = *r.room - 22.0;
  if (r.tip) o.tipPeak = *r.tip;
  for (irtemp::Parameter p : irtemp::ALL_PARAMETERS) {
    if (const std::optional<float>& v = r.parameters[static_cast<int>(p)]) irtemp::field(o.parameters, p) = *v;
  }
  return o;
}

int fail(const std::string& why) {
  std::fprintf(stderr, "make_sample: %s\n", why.c_str());
  return 1;
}

int write(const Request& r) {
  const SampleOptions options = sampleOptions(r);
  // 0 ... 45 C spans the room, the person and the drink; the hot tip
  // saturates to white, as a camera's automatic range would show it. The
  // palette is the one the irtemp tool exports with.
  const irtemp::Palette* iron = irtemp::findPalette("iron");
  if (iron == nullptr) return fail("the library has no iron palette");
  const std::vector<float> scene = irtemp_sample::sampleScene(options);
  const irtemp_sample::RgbImage picture = irtemp_sample::renderFalseColour(
      scene, irtemp_sample::SCENE_WIDTH, irtemp_sample::SCENE_HEIGHT, 0.0f, 45.0f, 4, *iron);
  std::vector<uint8_t> jpeg = irtemp_sample::encodeJpeg(picture, 90);
  if (jpeg.empty()) return fail("cannot encode the picture");
  if (r.exif) {
    std::string why;
    jpeg = irtemp_sample::withSampleExif(jpeg, picture.width, picture.height, why);
    if (jpeg.empty()) return fail("cannot write the EXIF: " + why);
  }
  const irtemp::Result<irtemp::NewRadiometricFile> file =
      irtemp_sample::sampleSequence(jpeg, static_cast<int>(r.frames), options);
  if (!file) return fail("cannot make the sample: " + file.error().message);
  if (const irtemp::Error e = irtemp::writeRadiometricFile(r.out, *file)) return fail(e.message);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"make_sample: write a radiometric image file of a room scene, for trying irtemp out", "make_sample"};
  Request request;
  addOptions(app, request);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
    std::fprintf(stderr, "make_sample: %s (make_sample --help tells more)\n", e.what());
    return 2;
  }
  return write(request);
}
