// Cost of one conversion, measured call by call over the readings of a whole
// 160 x 120 frame: tempFromAD on the frame's AD values and adFromTemp on the
// temperatures they give. Two calculators: a new one (default parameters and
// the two-point default curve) and one with a 40-point detector curve, where
// the segment search has real work to do.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "temphandler/calibration_curve.h"
#include "temphandler/temp_handler.h"
#include "platform/trace.h"

namespace {

using irtemp::CalibrationCurve;
using irtemp::TempHandler;
using irtemp::TempResult;

constexpr int FRAME_WIDTH = 160;
constexpr int FRAME_HEIGHT = 120;
constexpr int CURVE_POINTS = 40;

// Integer hash noise: the same frame on every platform and every run, unlike
// the distributions of <random>, whose results the library may choose.
uint32_t hashNoise(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Detector noise of -12 ... +12 AD units.
int adNoise(int pixel) { return static_cast<int>(hashNoise(static_cast<uint32_t>(pixel)) % 25U) - 12; }

// An indoor scene: a wall warming from 18 C to 32 C across the picture, a
// person at about 34 ... 36 C and a hot pipe at about 85 C.
float sceneTemp(int x, int y) {
  const double u = static_cast<double>(x) / (FRAME_WIDTH - 1);
  const double v = static_cast<double>(y) / (FRAME_HEIGHT - 1);
  double t = 18.0 + 14.0 * u + 1.5 * std::sin(6.0 * v);
  const double person = std::hypot(x - 55.0, (y - 70.0) * 0.6);
  if (person < 30.0) t = 34.0 + 2.0 * std::cos(person / 30.0 * 1.57);
  if (std::abs(y - 25) < 4 && x > 90) t = 85.0 - std::abs(y - 25) * 3.0;
  return static_cast<float>(t);
}

// A rising detector response from -20 C to 400 C point temperature: the AD
// value grows with the square of the absolute temperature, from 4000 to
// 60000.
CalibrationCurve detectorCurve() {
  CalibrationCurve c{};
  const double k0 = 253.15 * 253.15;
  const double k1 = 673.15 * 673.15;
  for (int i = 0; i < CURVE_POINTS; ++i) {
    const int temp = -20 + static_cast<int>(std::lround(i * 420.0 / (CURVE_POINTS - 1)));
    const double kelvin = temp + 273.15;
    c.pointTemp[i] = static_cast<int16_t>(temp);
    c.pointAD[i] = static_cast<uint16_t>(std::lround(4000.0 + 56000.0 * (kelvin * kelvin - k0) / (k1 - k0)));
  }
  c.pointCount = CURVE_POINTS;
  return c;
}

struct Bench {
  std::unique_ptr<TempHandler> calc;
  std::vector<uint16_t> ad;    // the raw frame
  std::vector<float> temps;    // the object temperatures of the frame
  double tempsOk = 0;          // share of readings that convert to a temperature
  double adsOk = 0;            // share of temperatures that convert back
};

// The raw frame is what the calculator itself says the scene reads, plus
// noise; the temperatures are what it makes of those readings.
Bench makeBench(bool detector) {
  Bench b;
  b.calc = std::make_unique<TempHandler>();
  if (detector) {
    b.calc->loadCurve(detectorCurve());
    b.calc->applyShutterTemp(32.0f);
  }
  for (int y = 0; y < FRAME_HEIGHT; ++y) {
    for (int x = 0; x < FRAME_WIDTH; ++x) {
      const int pixel = y * FRAME_WIDTH + x;
      const TempResult r = b.calc->adFromTemp(sceneTemp(x, y));
      b.ad.push_back(static_cast<uint16_t>(r.ad + adNoise(pixel)));
      const TempResult t = b.calc->tempFromAD(b.ad.back());
      b.temps.push_back(t.temp);
      if (t.isOk()) ++b.tempsOk;
      if (b.calc->adFromTemp(t.temp).isOk()) ++b.adsOk;
    }
  }
  b.tempsOk /= static_cast<double>(b.ad.size());
  b.adsOk /= static_cast<double>(b.ad.size());
  return b;
}

const Bench& bench(bool detector) {
  static const Bench defaults = makeBench(false);
  static const Bench detectorBench = makeBench(true);
  return detector ? detectorBench : defaults;
}

void tempFromAD(benchmark::State& state, bool detector) {
  const Bench& b = bench(detector);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.calc->tempFromAD(b.ad[i]));
    if (++i == b.ad.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["okShare"] = b.tempsOk;
}

void adFromTemp(benchmark::State& state, bool detector) {
  const Bench& b = bench(detector);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.calc->adFromTemp(b.temps[i]));
    if (++i == b.temps.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["okShare"] = b.adsOk;
}

BENCHMARK_CAPTURE(tempFromAD, defaultCurve, false);
BENCHMARK_CAPTURE(tempFromAD, fortyPointCurve, true);
BENCHMARK_CAPTURE(adFromTemp, defaultCurve, false);
BENCHMARK_CAPTURE(adFromTemp, fortyPointCurve, true);

}  // namespace
