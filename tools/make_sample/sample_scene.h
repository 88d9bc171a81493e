#pragma once

#include <cstdint>
#include <vector>

#include <irtemp/irtemp.hpp>

// The scene of the sample radiometric file: a room at about 22 C with a
// person (34 ... 36 C), a hot soldering tip (up to about 118 C) and a cold
// drink (about 5 C), as the camera's 160 x 120 detector sees it, together
// with what the camera records of it: parameters, shutter temperature,
// calibration curve and the AD frame.
namespace irtemp_sample {

constexpr int SCENE_WIDTH = irtemp::FRAME_WIDTH;
constexpr int SCENE_HEIGHT = irtemp::FRAME_HEIGHT;

// The hottest temperature of the soldering tip in the sample, in C.
constexpr double TIP_PEAK = 118.0;

// Where the scene's things stand and how warm the room and the drink are;
// the defaults are the sample's. Offsets are in detector pixels (right and
// down), temperatures in C.
struct SceneLayout {
  double room = 0.0;  // added to the wall and the table
  double personX = 0.0, personY = 0.0;
  double ironX = 0.0, ironY = 0.0;
  double canX = 0.0, canY = 0.0;
  double drink = 4.4;  // the can at its foot
};

// Object temperatures in C, row by row from the top left.
std::vector<float> sceneTemperatures();
// The same scene with the tip at another temperature (TIP_PEAK in the
// sample), and with its things placed by layout.
std::vector<float> sceneTemperatures(double tipPeak, const SceneLayout& layout = SceneLayout());

// Detector noise: every temperature plus a normally distributed error of
// standard deviation sigma (C), drawn from seed; the same seed gives the
// same noise on every machine whose libm rounds log, sqrt and cos alike.
void addNoise(std::vector<float>& scene, double sigma, uint64_t seed);

// The scene at frame k of a recording of frames frames: the soldering tip
// heats up from 40 C to TIP_PEAK half-way through and cools down again
// (its peak follows half a sine), while the camera's shutter temperature
// drifts by up to 0.6 C around 28 C (a whole sine; stored in tenths). A
// recording of one frame is the sample.
struct SceneMoment {
  double tipPeak = TIP_PEAK;
  float shutterTemperature = 28.0f;
};
SceneMoment sceneMoment(int k, int frames);
// The same around another hottest tip and shutter temperature.
SceneMoment sceneMoment(int k, int frames, double tipPeak, float shutterTemperature);

// The camera's record without its AD values (ad is empty): typical
// parameters (emissivity 0.95, 2 m, ambient and reflected 23 C, humidity
// 50 %, offset 0), shutter 28 C with no stored shift, and a 43-point
// calibration curve from -20 to 400 C whose AD values follow the detector's
// response to black-body radiance.
irtemp::NewFrame sampleFrame();

// The AD value of every pixel: calibrated's adOf of the scene temperature,
// raised by the one unit that its roundings may lose, so that measuring the
// pixel gives the scene back to within one AD unit. Pixels that cannot be
// converted (none in the sample scene) get 0. calibrated is a file of the
// sample's parameters and curve.
std::vector<uint16_t> sceneAdFrame(const std::vector<float>& scene, irtemp::RadiometricFile& calibrated);

// What makes one sample file differ from another: the scene, its noise, the
// camera's shutter temperature and the parameters stored in the file. The
// defaults make the sample.
struct SampleOptions {
  SceneLayout layout;
  double tipPeak = TIP_PEAK;
  double noise = 0.0;        // standard deviation in C; 0 is none
  uint64_t noiseSeed = 0;    // frame k draws from noiseSeed + k
  float shutterTemperature = 28.0f;
  irtemp::Parameters parameters = sampleFrame().parameters;
};

// A survey's picture number seed: the people, the iron and the can moved, the
// room 16 ... 28 C, the tip 45 ... 250 C, the drink 2 ... 12 C, noise 0.02 ...
// 0.25 C, the shutter 15 ... 40 C and parameters a thermographer would
// store (emissivity 0.85 ... 0.98, 1 ... 10 m, ambient and reflected near
// the room, humidity 30 ... 80 %, offset -1 ... 1 C). The same seed gives the
// same options; every value is one the calculator takes.
SampleOptions surveyOptions(uint64_t seed);

// The scene of those options as the picture shows it: the first frame's,
// noise included.
std::vector<float> sampleScene(const SampleOptions& options);

// The sample file behind the given picture, with the frame of the scene: the
// sequence of one frame.
irtemp::Result<irtemp::NewRadiometricFile> sampleFile(const std::vector<uint8_t>& jpeg);

// A sequence of the scene over frames frames (sceneMoment), each frame with
// its own shutter temperature and AD values; the sample itself for one.
irtemp::Result<irtemp::NewRadiometricFile> sampleSequence(const std::vector<uint8_t>& jpeg, int frames);
// The same of the scene, camera and parameters of options.
irtemp::Result<irtemp::NewRadiometricFile> sampleSequence(const std::vector<uint8_t>& jpeg, int frames,
                                                          const SampleOptions& options);

// Its bytes, or nothing when they cannot be encoded.
std::vector<uint8_t> buildSampleFile(const std::vector<uint8_t>& jpeg);

}  // namespace irtemp_sample
