#include "sample_scene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace irtemp_sample {

namespace {

constexpr double KELVIN = 273.15;

// Spectral radiance at the detector's effective wavelength (10 um), up to a
// constant factor: 1 / (exp(c2 / (lambda T)) - 1).
double bandRadiance(double celsius) {
  const double c2OverLambda = 14387.77 / 10.0;  // K
  return 1.0 / std::expm1(c2OverLambda / (celsius + KELVIN));
}

// Radiance of a curve point: an emitter of emissivity 0.95 at t in
// surroundings at 25 C, the scale of the curve's point temperatures.
double pointRadiance(double t) { return 0.95 * bandRadiance(t) + 0.05 * bandRadiance(25.0); }

// Smooth step from 1 inside to 0 outside over a border of the given width.
double inside(double distance, double border) {
  if (distance <= 0.0) return 1.0;
  if (distance >= border) return 0.0;
  const double x = distance / border;
  return 1.0 - x * x * (3.0 - 2.0 * x);
}

double blend(double base, double top, double weight) { return base + (top - base) * weight; }

double ellipseDistance(double x, double y, double cx, double cy, double rx, double ry) {
  const double dx = (x - cx) / rx;
  const double dy = (y - cy) / ry;
  return (std::sqrt(dx * dx + dy * dy) - 1.0) * std::min(rx, ry);
}

double boxDistance(double x, double y, double left, double top, double right, double bottom) {
  const double dx = std::max(left - x, x - right);
  const double dy = std::max(top - y, y - bottom);
  return std::max(dx, dy);
}

double sceneTemperature(double x, double y, double tipPeak, const SceneLayout& l) {
  // The room: a wall a little warmer towards the floor, a table edge.
  double t = l.room + 21.6 + 0.8 * y / SCENE_HEIGHT + 0.15 * std::sin(x * 0.05);
  if (y > 96.0) t = blend(t, l.room + 22.8, inside(96.5 - y, 1.5));

  // A person: head, neck, torso with clothing a little cooler than skin.
  const double px = x - l.personX, py = y - l.personY;
  const double head = ellipseDistance(px, py, 62.0, 30.0, 13.0, 16.0);
  const double neck = boxDistance(px, py, 56.0, 44.0, 68.0, 54.0);
  const double torso =
      std::max(boxDistance(px, py, 34.0, 52.0, 90.0, 125.0), ellipseDistance(px, py, 62.0, 88.0, 30.0, 40.0));
  const double face = 35.6 + 0.4 * inside(ellipseDistance(px, py, 62.0, 32.0, 6.0, 5.0), 4.0);  // eyes, forehead
  t = blend(t, 34.2 + 0.6 * (1.0 - py / SCENE_HEIGHT), inside(torso, 2.0));
  t = blend(t, 35.4, inside(neck, 1.5));
  t = blend(t, face, inside(head, 2.0));

  // A soldering iron on the table: a warm handle and a hot tip.
  const double ix = x - l.ironX, iy = y - l.ironY;
  const double handle = boxDistance(ix, iy, 104.0, 99.0, 140.0, 104.0);
  t = blend(t, 31.0, inside(handle, 1.0));
  const double tipRadius = std::hypot(ix - 100.0, iy - 101.5);
  t = blend(t, tipPeak - 6.0 * tipRadius * ((tipPeak - 22.0) / 96.0), inside(tipRadius - 4.0, 2.5));

  // A cold drink can, frosted, a little warmer at the top.
  const double cx = x - l.canX, cy = y - l.canY;
  const double can = boxDistance(cx, cy, 120.0, 62.0, 134.0, 98.0);
  t = blend(t, l.drink + 0.04 * (98.0 - cy), inside(can, 1.0));
  return t;
}

// splitmix64: a small generator whose numbers are the same everywhere.
struct Random {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in (0, 1): 53 bits and a half step away from 0.
  double unit() { return (static_cast<double>(next() >> 11) + 0.5) / 9007199254740992.0; }
  double between(double low, double high) { return low + (high - low) * unit(); }
  // A value that the file stores as written: rounded to the given step.
  float stepped(double low, double high, double step) {
    return static_cast<float>(std::round(between(low, high) / step) * step);
  }
};

// The camera's calibration: 43 points from -20 to 400 C, AD values a linear
// response to the points' radiance, from 8000 at -20 C to 62000 at 400 C.
irtemp::CalibrationCurve sampleCurve() {
  const double low = pointRadiance(-20.0);
  const double high = pointRadiance(400.0);
  const double gain = (62000.0 - 8000.0) / (high - low);
  irtemp::CalibrationCurve curve{};
  int count = 0;
  for (int t = -20; t <= 400; t += 10) {
    curve.pointTemp[count] = static_cast<int16_t>(t);
    curve.pointAD[count] = static_cast<uint16_t>(std::lround(8000.0 + gain * (pointRadiance(t) - low)));
    ++count;
  }
  curve.pointCount = static_cast<uint16_t>(count);
  return curve;
}

}  // namespace

std::vector<float> sceneTemperatures() { return sceneTemperatures(TIP_PEAK); }

std::vector<float> sceneTemperatures(double tipPeak, const SceneLayout& layout) {
  std::vector<float> scene(static_cast<size_t>(SCENE_WIDTH) * SCENE_HEIGHT);
  for (int y = 0; y < SCENE_HEIGHT; ++y) {
    for (int x = 0; x < SCENE_WIDTH; ++x) {
      scene[static_cast<size_t>(y) * SCENE_WIDTH + x] =
          static_cast<float>(sceneTemperature(x + 0.5, y + 0.5, tipPeak, layout));
    }
  }
  return scene;
}

void addNoise(std::vector<float>& scene, double sigma, uint64_t seed) {
  if (!(sigma > 0.0)) return;
  const double pi = 3.14159265358979323846;
  Random random{seed};
  for (float& t : scene) {
    // Box-Muller: one normal value from two uniform ones.
    const double r = std::sqrt(-2.0 * std::log(random.unit()));
    t = static_cast<float>(t + sigma * r * std::cos(2.0 * pi * random.unit()));
  }
}

SampleOptions surveyOptions(uint64_t seed) {
  Random random{seed * 0x2545F4914F6CDD1Dull + 1};
  SampleOptions o;
  const double room = random.between(16.0, 28.0);
  o.layout.room = room - 22.0;
  o.layout.personX = random.between(-20.0, 20.0);
  o.layout.personY = random.between(-6.0, 10.0);
  o.layout.ironX = random.between(-30.0, 12.0);
  o.layout.ironY = random.between(-8.0, 8.0);
  o.layout.canX = random.between(-16.0, 14.0);
  o.layout.canY = random.between(-20.0, 10.0);
  o.layout.drink = random.between(2.0, 12.0);
  o.tipPeak = random.between(45.0, 250.0);
  o.noise = random.between(0.02, 0.25);
  o.noiseSeed = random.next();
  o.shutterTemperature = random.stepped(15.0, 40.0, 0.1);
  o.parameters.emissivity = random.stepped(0.85, 0.98, 0.01);
  o.parameters.distance = random.stepped(1.0, 10.0, 1.0);  // the block holds whole metres
  o.parameters.ambient = random.stepped(room - 3.0, room + 3.0, 0.1);
  o.parameters.humidity = random.stepped(0.3, 0.8, 0.01);
  o.parameters.reflected = random.stepped(room - 5.0, room + 5.0, 0.1);
  o.parameters.offset = random.stepped(-1.0, 1.0, 0.1);
  return o;
}

std::vector<float> sampleScene(const SampleOptions& options) {
  std::vector<float> scene = sceneTemperatures(options.tipPeak, options.layout);
  addNoise(scene, options.noise, options.noiseSeed);
  return scene;
}

SceneMoment sceneMoment(int k, int frames) { return sceneMoment(k, frames, TIP_PEAK, 28.0f); }

SceneMoment sceneMoment(int k, int frames, double tipPeak, float shutterTemperature) {
  const double pi = 3.14159265358979323846;
  const double phase = (k + 0.5) / frames;
  SceneMoment m;
  m.tipPeak = 40.0 + (tipPeak - 40.0) * std::sin(pi * phase);
  const long tenths = std::lround(std::round(shutterTemperature * 10.0) + 6.0 * std::sin(2.0 * pi * phase));
  m.shutterTemperature = static_cast<float>(static_cast<double>(tenths) / 10.0);
  return m;
}

irtemp::NewFrame sampleFrame() {
  irtemp::NewFrame frame;
  frame.parameters.emissivity = 0.95f;
  frame.parameters.distance = 2.0f;
  frame.parameters.ambient = 23.0f;
  frame.parameters.humidity = 0.5f;
  frame.parameters.reflected = 23.0f;
  frame.parameters.offset = 0.0f;
  frame.shutterTemperature = 28.0f;  // the shift follows from it
  frame.curve = sampleCurve();
  return frame;
}

std::vector<uint16_t> sceneAdFrame(const std::vector<float>& scene, irtemp::RadiometricFile& calibrated) {
  std::vector<uint16_t> ad(scene.size(), 0);
  std::vector<irtemp::AdOutcome> outcomes(scene.size());
  calibrated.adsOf(scene.data(), scene.size(), ad.data(), outcomes.data());
  for (size_t i = 0; i < scene.size(); ++i) {
    if (outcomes[i] != irtemp::AdOutcome::Converted) {
      ad[i] = 0;
      continue;
    }
    // adOf truncates, and its float roundings can cost one more unit right
    // at an AD value's own temperature; the detector would have read the
    // next value when that one still measures no warmer than the scene.
    if (ad[i] == 0xFFFF) continue;
    const uint16_t next = static_cast<uint16_t>(ad[i] + 1);
    const irtemp::Conversion up = calibrated.temperatureOf(next);
    if (up.measured() && up.temp <= scene[i]) ad[i] = next;
  }
  return ad;
}

irtemp::Result<irtemp::NewRadiometricFile> sampleFile(const std::vector<uint8_t>& jpeg) {
  return sampleSequence(jpeg, 1);
}

irtemp::Result<irtemp::NewRadiometricFile> sampleSequence(const std::vector<uint8_t>& jpeg, int frames) {
  return sampleSequence(jpeg, frames, SampleOptions());
}

irtemp::Result<irtemp::NewRadiometricFile> sampleSequence(const std::vector<uint8_t>& jpeg, int frames,
                                                          const SampleOptions& options) {
  if (frames < 1) {
    irtemp::Error e;
    e.kind = irtemp::ErrorKind::InvalidArgument;
    e.message = "a sequence of " + std::to_string(frames) + " frames: give at least 1";
    return e;
  }
  irtemp::NewRadiometricFile file;
  file.jpeg = jpeg;
  file.fileType = 1;
  // A file of each frame's parameters, curve and shutter temperature,
  // opened for converting the scene the way the camera's own calculator
  // would: one per shutter temperature (the block stores it in tenths of a
  // degree, so that a few serve every frame).
  std::map<float, irtemp::RadiometricFile> calibrated;
  for (int k = 0; k < frames; ++k) {
    const SceneMoment moment = sceneMoment(k, frames, options.tipPeak, options.shutterTemperature);
    irtemp::NewFrame frame = sampleFrame();
    frame.parameters = options.parameters;
    frame.shutterTemperature = moment.shutterTemperature;
    auto it = calibrated.find(moment.shutterTemperature);
    if (it == calibrated.end()) {
      irtemp::NewRadiometricFile one;
      one.frames.push_back(frame);
      one.frames[0].ad.assign(irtemp::FRAME_PIXELS, 0);
      irtemp::Result<std::vector<uint8_t>> bytes = irtemp::encodeRadiometricFile(one);
      if (!bytes) return bytes.error();
      irtemp::Result<irtemp::RadiometricFile> opened = irtemp::RadiometricFile::fromBytes(std::move(bytes).value());
      if (!opened) return opened.error();
      it = calibrated.emplace(moment.shutterTemperature, std::move(opened).value()).first;
    }
    std::vector<float> scene = sceneTemperatures(moment.tipPeak, options.layout);
    addNoise(scene, options.noise, options.noiseSeed + static_cast<uint64_t>(k));
    frame.ad = sceneAdFrame(scene, it->second);
    file.frames.push_back(std::move(frame));
  }
  return file;
}

std::vector<uint8_t> buildSampleFile(const std::vector<uint8_t>& jpeg) {
  irtemp::Result<irtemp::NewRadiometricFile> file = sampleFile(jpeg);
  if (!file) return {};
  irtemp::Result<std::vector<uint8_t>> bytes = irtemp::encodeRadiometricFile(*file);
  if (!bytes) return {};
  return std::move(bytes).value();
}

}  // namespace irtemp_sample
