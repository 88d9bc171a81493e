// Whole-frame conversion, each figure beside the floor it is compared with.
//
// The sample file's 160 x 120 frame, opened through the exports:
// - a repeated frame with unchanged parameters (the table of results warm)
//   against a plain loop that copies the same temperatures and outcomes out
//   of two arrays, 19200 single conversions through tempFromAD and through
//   the getSpotTemp export;
// - the first frame after a parameter change against converting the frame's
//   distinct AD values once each;
// - getSpotTemp per call once its values have been converted.
//
// A frame with a wide spread: 19200 AD values drawn from 7000 consecutive
// ones on the sample file's calibration (about 6500 distinct values, all on
// the curve), the kind of frame numpy's vectorised formula is timed on by
// bench/numpy_ratios.py:
// - right after opening (a new calculator, its table not yet allocated);
// - after a change of each of the six measurement parameters;
// - every AD value once, right after opening;
// - the floors: the pow() calls that the frame's distinct values need, done
//   in passes (four per value on first sight, one after a parameter change).
//
//   frame_bench --write-spread-frame=FILE   writes the wide frame as raw
//                                           little-endian uint16 and exits

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <irtemp.h>

#include "exports/file_handle.h"
#include "support/file_builder.h"
#include "support/scratch_dir.h"
#include "radiometric_file/block_readers.h"
#include "radiometric_file/byte_source.h"
#include "sample_scene.h"
#include "temphandler/curve_scale.h"
#include "temphandler/temp_handler.h"
#include "platform/trace.h"

namespace {

using irtemp::BalanceKernel;
using irtemp::ConversionOutcome;
using irtemp::RadiometricCalculator;
using irtemp::TempHandler;

// The sample file, written once and opened for the whole run.
class OpenSample {
 public:
  OpenSample() {
    m_path = (std::filesystem::temp_directory_path() / ("irtemp_frame_bench_" + std::to_string(::getpid()) + ".irt"))
                 .string();
    if (!irtemp::test::writeFileBytes(m_path, irtemp_sample::buildSampleFile(irtemp::test::minimalJpeg()))) return;
    m_handle = FPGA_open(m_path.c_str());
    if (m_handle != nullptr) m_frame = m_handle->handler->adFrame();
  }
  ~OpenSample() {
    if (m_handle != nullptr) FPGA_close(m_handle);
    std::remove(m_path.c_str());
  }

  FileHandle* handle() const { return m_handle; }
  TempHandler& calculator() const { return *m_handle->handler; }
  const std::vector<uint16_t>& frame() const { return m_frame; }

 private:
  std::string m_path;
  FileHandle* m_handle = nullptr;
  std::vector<uint16_t> m_frame;
};

const OpenSample& sample() {
  static const OpenSample s;
  return s;
}

std::vector<uint16_t> distinctValues(std::vector<uint16_t> values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

bool ready(benchmark::State& state) {
  if (sample().handle() != nullptr && sample().frame().size() == irtemp::FRAME_PIXELS) return true;
  state.SkipWithError("cannot open the sample file");
  return false;
}

// A frame's temperatures and outcomes, each the temp field of tempFromAD of
// its pixel.
struct FrameTemperatures {
  std::vector<float> temps;
  std::vector<ConversionOutcome> outcomes;
};

void convertWholeFrame(benchmark::State&, TempHandler& calculator, const std::vector<uint16_t>& frame,
                       FrameTemperatures& out) {
  // Resizing to the same size allocates nothing.
  out.temps.resize(frame.size());
  out.outcomes.resize(frame.size());
  calculator.conversionTable().convert(calculator, frame.data(), frame.size(), out.temps.data(), out.outcomes.data());
}

// How many values per frame the vector code left to the step-by-step chain,
// and their share of the values it was given.
void countExactPath(benchmark::State& state, const irtemp::ConversionTable& table, uint64_t vectorBefore,
                    uint64_t exactBefore, double frames) {
  const double given = static_cast<double>(table.vectorValues() - vectorBefore);
  const double exact = static_cast<double>(table.exactValues() - exactBefore);
  state.counters["exactPath"] = frames > 0 ? exact / frames : 0;
  state.counters["exactShare"] = given > 0 ? exact / given : 0;
}

// ---------------------------------------------------------------- the sample frame

// Frame after frame with the same parameters: every value comes from the
// table.
void BM_FrameWarmTable(benchmark::State& state) {
  if (!ready(state)) return;
  FrameTemperatures out;
  convertWholeFrame(state, sample().calculator(), sample().frame(), out);
  const uint64_t filledBefore = sample().calculator().conversionTable().filledValues();
  for (auto _ : state) {
    convertWholeFrame(state, sample().calculator(), sample().frame(), out);
    benchmark::DoNotOptimize(out.temps.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sample().frame().size()));
  // Values converted again while warm (none are expected).
  state.counters["filled"] =
      static_cast<double>(sample().calculator().conversionTable().filledValues() - filledBefore);
}
BENCHMARK(BM_FrameWarmTable);

// The floor of a warm frame: the same temperatures and outcomes copied out
// of two plain arrays indexed by AD value.
void BM_FrameWarmFloor(benchmark::State& state) {
  if (!ready(state)) return;
  std::vector<float> tableTemps(65536);
  std::vector<uint8_t> tableOutcomes(65536);
  for (uint16_t v : distinctValues(sample().frame())) {
    ConversionOutcome o = ConversionOutcome::Ok;
    tableTemps[v] = sample().calculator().objectTempQuietly(v, o);
    tableOutcomes[v] = static_cast<uint8_t>(o);
  }
  const std::vector<uint16_t>& frame = sample().frame();
  std::vector<float> temps(frame.size());
  std::vector<uint8_t> outcomes(frame.size());
  for (auto _ : state) {
    for (size_t i = 0; i < frame.size(); ++i) {
      outcomes[i] = tableOutcomes[frame[i]];
      temps[i] = tableTemps[frame[i]];
    }
    benchmark::DoNotOptimize(temps.data());
    benchmark::DoNotOptimize(outcomes.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_FrameWarmFloor);

// The same 19200 values, each through the calculator's own conversion.
void BM_Frame19200TempFromAD(benchmark::State& state) {
  if (!ready(state)) return;
  const TempHandler& calculator = sample().calculator();
  std::vector<float> temps(sample().frame().size());
  for (auto _ : state) {
    const std::vector<uint16_t>& frame = sample().frame();
    for (size_t i = 0; i < frame.size(); ++i) temps[i] = calculator.tempFromAD(frame[i]).temp;
    benchmark::DoNotOptimize(temps.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sample().frame().size()));
}
BENCHMARK(BM_Frame19200TempFromAD);

// The same 19200 values through the export a host calls.
void BM_Frame19200GetSpotTemp(benchmark::State& state) {
  if (!ready(state)) return;
  FileHandle* handle = sample().handle();
  std::vector<float> temps(sample().frame().size());
  for (auto _ : state) {
    const std::vector<uint16_t>& frame = sample().frame();
    for (size_t i = 0; i < frame.size(); ++i) temps[i] = getSpotTemp(handle, frame[i]);
    benchmark::DoNotOptimize(temps.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sample().frame().size()));
}
BENCHMARK(BM_Frame19200GetSpotTemp);

// A parameter change before every frame: every distinct value of the frame
// is converted again.
void BM_FrameColdTable(benchmark::State& state) {
  if (!ready(state)) return;
  TempHandler& calculator = sample().calculator();
  const float reflected = calculator.reflectTemp();
  FrameTemperatures out;
  bool flip = false;
  for (auto _ : state) {
    calculator.setReflectTemp(flip ? reflected : reflected + 0.5f);
    flip = !flip;
    convertWholeFrame(state, calculator, sample().frame(), out);
    benchmark::DoNotOptimize(out.temps.data());
  }
  calculator.setReflectTemp(reflected);
  state.counters["distinct"] = static_cast<double>(distinctValues(sample().frame()).size());
}
BENCHMARK(BM_FrameColdTable);

// Converting each distinct value once through tempFromAD.
void BM_DistinctValuesOnce(benchmark::State& state) {
  if (!ready(state)) return;
  const TempHandler& calculator = sample().calculator();
  const std::vector<uint16_t> values = distinctValues(sample().frame());
  std::vector<float> temps(values.size());
  for (auto _ : state) {
    for (size_t i = 0; i < values.size(); ++i) temps[i] = calculator.tempFromAD(values[i]).temp;
    benchmark::DoNotOptimize(temps.data());
  }
  state.counters["distinct"] = static_cast<double>(values.size());
}
BENCHMARK(BM_DistinctValuesOnce);

// One getSpotTemp call on values that have been converted before (the frame
// was measured with the same parameters).
void BM_GetSpotTempSeenValue(benchmark::State& state) {
  if (!ready(state)) return;
  FileHandle* handle = sample().handle();
  FrameTemperatures out;
  convertWholeFrame(state, sample().calculator(), sample().frame(), out);
  const std::vector<uint16_t>& frame = sample().frame();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(getSpotTemp(handle, frame[i]));
    if (++i == frame.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetSpotTempSeenValue);

// ---------------------------------------------------------------- the wide frame

constexpr uint32_t SPREAD_WIDTH = 7000;
constexpr float SPREAD_LOWEST_TEMP = 20.0f;

uint32_t hashNoise(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// A calculator as opening the sample file leaves it, its table empty.
std::unique_ptr<TempHandler> openedCalculator() {
  auto calculator = std::make_unique<TempHandler>();
  static const std::vector<uint8_t> file = irtemp_sample::buildSampleFile({0xFF, 0xD8, 0xFF, 0xD9});
  irtemp::MemorySource source(file.data(), file.size());
  if (irtemp::readRadiometricFrame(source, calculator.get()) != static_cast<int32_t>(irtemp::AD_FRAME_BYTES)) {
    return nullptr;
  }
  return calculator;
}

struct Spread {
  std::vector<uint16_t> frame;
  std::vector<uint16_t> distinct;
  // The arguments of the pow() calls that the distinct values need, in the
  // order of the conversion.
  std::vector<double> pointKelvin, radiance, curveKelvin, remainder;
  bool consistent = false;  // the table gives every pixel's tempFromAD, bit for bit
};

uint32_t bitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

Spread makeSpread() {
  Spread s;
  std::unique_ptr<TempHandler> calculator = openedCalculator();
  if (!calculator) return s;
  const irtemp::TempResult low = calculator->adFromTemp(SPREAD_LOWEST_TEMP);
  if (!low.isOk()) return s;
  s.frame.resize(irtemp::FRAME_PIXELS);
  for (size_t i = 0; i < s.frame.size(); ++i) {
    s.frame[i] = static_cast<uint16_t>(low.ad + hashNoise(static_cast<uint32_t>(i)) % SPREAD_WIDTH);
  }
  s.distinct = distinctValues(s.frame);
  const int32_t shift = calculator->appliedShutterShift();
  for (uint16_t v : s.distinct) {
    const uint16_t c = static_cast<uint16_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(shift));
    irtemp::CurveHit hit;
    if (calculator->curvePlace(c, hit) != ConversionOutcome::Ok) continue;
    const float pointTemp = calculator->pointTempAt(c, hit);
    const float radiance = irtemp::pointRadiance(pointTemp);
    const float curveTemp = irtemp::apparentFromRadiance(radiance);
    const double w = calculator->balanceRemainder(RadiometricCalculator::curveFourthPower(curveTemp));
    s.pointKelvin.push_back(pointTemp + RadiometricCalculator::KELVIN);
    s.radiance.push_back(radiance);
    s.curveKelvin.push_back(static_cast<double>(curveTemp) + RadiometricCalculator::KELVIN);
    if (RadiometricCalculator::hasBalance(w)) s.remainder.push_back(w);
  }
  FrameTemperatures out;
  out.temps.resize(s.frame.size());
  out.outcomes.resize(s.frame.size());
  calculator->conversionTable().convert(*calculator, s.frame.data(), s.frame.size(), out.temps.data(),
                                        out.outcomes.data());
  s.consistent = true;
  for (size_t i = 0; i < s.frame.size(); ++i) {
    ConversionOutcome o = ConversionOutcome::Ok;
    const float want = calculator->objectTempQuietly(s.frame[i], o);
    if (bitsOf(want) != bitsOf(out.temps[i]) || o != out.outcomes[i]) s.consistent = false;
  }
  return s;
}

const Spread& spread() {
  static const Spread s = makeSpread();
  return s;
}

bool spreadReady(benchmark::State& state) {
  if (!spread().frame.empty() && spread().consistent) return true;
  state.SkipWithError("the wide frame could not be made, or its table results differ from tempFromAD");
  return false;
}

// distinct, and perValue: the time per distinct value (seconds).
void countDistinct(benchmark::State& state) {
  const double distinct = static_cast<double>(spread().distinct.size());
  state.counters["distinct"] = distinct;
  state.counters["perValue"] = benchmark::Counter(distinct * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Right after opening: the first frame converts every distinct value from
// scratch, the table's allocation included; with the widest vector code of
// the processor, or with the one given (BM_SpreadFrameAfterOpenWith/...,
// registered in main for each the processor runs).
void spreadAfterOpen(benchmark::State& state, BalanceKernel kernel) {
  if (!spreadReady(state)) return;
  FrameTemperatures out;
  uint64_t exact = 0, given = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TempHandler> calculator = openedCalculator();
    calculator->conversionTable().useKernel(kernel);
    state.ResumeTiming();
    convertWholeFrame(state, *calculator, spread().frame, out);
    benchmark::DoNotOptimize(out.temps.data());
    state.PauseTiming();
    exact += calculator->conversionTable().exactValues();
    given += calculator->conversionTable().vectorValues();
    calculator.reset();
    state.ResumeTiming();
  }
  countDistinct(state);
  const double frames = static_cast<double>(state.iterations());
  state.counters["exactPath"] = frames > 0 ? static_cast<double>(exact) / frames : 0;
  state.counters["exactShare"] = given > 0 ? static_cast<double>(exact) / static_cast<double>(given) : 0;
}

void BM_SpreadFrameAfterOpen(benchmark::State& state) { spreadAfterOpen(state, irtemp::bestKernel()); }
// The benchmarks right after opening make a calculator for each iteration
// (not timed, but far longer than the conversion): a fixed count of them.
constexpr int AFTER_OPEN_ITERATIONS = 400;

BENCHMARK(BM_SpreadFrameAfterOpen)->Unit(benchmark::kMicrosecond)->Iterations(AFTER_OPEN_ITERATIONS);

// The same frame again after a change of one measurement parameter, as
// setIRParaSetup applies it (two values in turn).
void spreadAfterChangeWith(benchmark::State& state, const std::function<void(TempHandler&, bool)>& change,
                           BalanceKernel kernel) {
  if (!spreadReady(state)) return;
  std::unique_ptr<TempHandler> calculator = openedCalculator();
  calculator->conversionTable().useKernel(kernel);
  FrameTemperatures out;
  convertWholeFrame(state, *calculator, spread().frame, out);
  const uint64_t vectorBefore = calculator->conversionTable().vectorValues();
  const uint64_t exactBefore = calculator->conversionTable().exactValues();
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    change(*calculator, flip);
    convertWholeFrame(state, *calculator, spread().frame, out);
    benchmark::DoNotOptimize(out.temps.data());
  }
  countDistinct(state);
  countExactPath(state, calculator->conversionTable(), vectorBefore, exactBefore,
                 static_cast<double>(state.iterations()));
}

void spreadAfterChange(benchmark::State& state, const std::function<void(TempHandler&, bool)>& change) {
  spreadAfterChangeWith(state, change, irtemp::bestKernel());
}

irtemp::ObjectPara withObject(const TempHandler& c, float emissivity, float distance, float offset) {
  irtemp::ObjectPara p = c.objectPara();
  if (emissivity > 0) p.emissivity = emissivity;
  if (distance > 0) p.distance = distance;
  if (offset != 0) p.tempOffset = offset;
  return p;
}

BENCHMARK_CAPTURE(spreadAfterChange, emissivity, [](TempHandler& c, bool f) {
  c.setObjectPara(withObject(c, f ? 0.90f : 0.95f, 0, 0));
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(spreadAfterChange, distance, [](TempHandler& c, bool f) {
  c.setObjectPara(withObject(c, 0, f ? 12.0f : 2.0f, 0));
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(spreadAfterChange, ambient, [](TempHandler& c, bool f) {
  c.setEnvTemp(f ? 30.0f : 23.0f);
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(spreadAfterChange, reflected, [](TempHandler& c, bool f) {
  c.setReflectTemp(f ? 35.0f : 23.0f);
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(spreadAfterChange, humidity, [](TempHandler& c, bool f) {
  c.setHumidity(f ? 0.8f : 0.5f);
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(spreadAfterChange, offset, [](TempHandler& c, bool f) {
  c.setObjectPara(withObject(c, 0, 0, f ? 1.5f : -1.5f));
})->Unit(benchmark::kMicrosecond);

// The frame with its table warm.
void BM_SpreadFrameWarm(benchmark::State& state) {
  if (!spreadReady(state)) return;
  std::unique_ptr<TempHandler> calculator = openedCalculator();
  FrameTemperatures out;
  convertWholeFrame(state, *calculator, spread().frame, out);
  for (auto _ : state) {
    convertWholeFrame(state, *calculator, spread().frame, out);
    benchmark::DoNotOptimize(out.temps.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(spread().frame.size()));
}
BENCHMARK(BM_SpreadFrameWarm)->Unit(benchmark::kMicrosecond);

// A repeated call with the same overrides: the parameters set again to the
// values in use, as the Python module's temperatures(emissivity=0.9) or the
// viewer's form does before each conversion, then the frame.
void BM_SpreadFrameSameOverrides(benchmark::State& state) {
  if (!spreadReady(state)) return;
  std::unique_ptr<TempHandler> calculator = openedCalculator();
  IRParaSetup overrides = calculator->irPara();
  overrides.emissivity = 0.9f;
  overrides.envTemp = 21.0f;
  calculator->applyIRParaSetup(overrides);
  FrameTemperatures out;
  convertWholeFrame(state, *calculator, spread().frame, out);
  for (auto _ : state) {
    calculator->applyIRParaSetup(overrides);
    convertWholeFrame(state, *calculator, spread().frame, out);
    benchmark::DoNotOptimize(out.temps.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(spread().frame.size()));
}
BENCHMARK(BM_SpreadFrameSameOverrides)->Unit(benchmark::kMicrosecond);

// A frame of few distinct values (FEW_VALUES of them, scattered over the
// 19200 pixels): warm, and after a parameter change, where all but the
// conversion of its few values is the fixed cost of finding them.
constexpr uint32_t FEW_VALUES = 200;

const std::vector<uint16_t>& fewValuesFrame() {
  static const std::vector<uint16_t> frame = [] {
    std::vector<uint16_t> f;
    if (spread().frame.empty()) return f;
    const uint16_t low = *std::min_element(spread().frame.begin(), spread().frame.end());
    for (size_t i = 0; i < irtemp::FRAME_PIXELS; ++i) {
      f.push_back(static_cast<uint16_t>(low + 5 * (hashNoise(static_cast<uint32_t>(i) + 77) % FEW_VALUES)));
    }
    return f;
  }();
  return frame;
}

void BM_FewValuesWarm(benchmark::State& state) {
  if (!spreadReady(state)) return;
  std::unique_ptr<TempHandler> calculator = openedCalculator();
  FrameTemperatures out;
  convertWholeFrame(state, *calculator, fewValuesFrame(), out);
  for (auto _ : state) {
    convertWholeFrame(state, *calculator, fewValuesFrame(), out);
    benchmark::DoNotOptimize(out.temps.data());
  }
  state.counters["distinct"] = static_cast<double>(distinctValues(fewValuesFrame()).size());
}
BENCHMARK(BM_FewValuesWarm)->Unit(benchmark::kMicrosecond);

void BM_FewValuesAfterChange(benchmark::State& state) {
  if (!spreadReady(state)) return;
  std::unique_ptr<TempHandler> calculator = openedCalculator();
  const float reflected = calculator->reflectTemp();
  FrameTemperatures out;
  convertWholeFrame(state, *calculator, fewValuesFrame(), out);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    calculator->setReflectTemp(flip ? reflected + 10.0f : reflected);
    convertWholeFrame(state, *calculator, fewValuesFrame(), out);
    benchmark::DoNotOptimize(out.temps.data());
  }
  state.counters["distinct"] = static_cast<double>(distinctValues(fewValuesFrame()).size());
}
BENCHMARK(BM_FewValuesAfterChange)->Unit(benchmark::kMicrosecond);

// The same frame right after opening, and its few values alone, each once:
// the difference is the fixed cost of a cold frame.
void fewValuesAfterOpen(benchmark::State& state, const std::vector<uint16_t>& values) {
  if (!spreadReady(state)) return;
  FrameTemperatures out;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TempHandler> calculator = openedCalculator();
    state.ResumeTiming();
    convertWholeFrame(state, *calculator, values, out);
    benchmark::DoNotOptimize(out.temps.data());
    state.PauseTiming();
    calculator.reset();
    state.ResumeTiming();
  }
  state.counters["distinct"] = static_cast<double>(distinctValues(values).size());
}

void BM_FewValuesAfterOpen(benchmark::State& state) { fewValuesAfterOpen(state, fewValuesFrame()); }
BENCHMARK(BM_FewValuesAfterOpen)->Unit(benchmark::kMicrosecond)->Iterations(AFTER_OPEN_ITERATIONS);

void BM_FewValuesDistinctAfterOpen(benchmark::State& state) {
  fewValuesAfterOpen(state, distinctValues(fewValuesFrame()));
}
BENCHMARK(BM_FewValuesDistinctAfterOpen)->Unit(benchmark::kMicrosecond)->Iterations(AFTER_OPEN_ITERATIONS);

// The conversion of the few values alone, each once, after the same change:
// what a change costs beyond the fixed cost.
void BM_FewValuesDistinctAfterChange(benchmark::State& state) {
  if (!spreadReady(state)) return;
  std::unique_ptr<TempHandler> calculator = openedCalculator();
  const std::vector<uint16_t> values = distinctValues(fewValuesFrame());
  const float reflected = calculator->reflectTemp();
  FrameTemperatures out;
  convertWholeFrame(state, *calculator, values, out);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    calculator->setReflectTemp(flip ? reflected + 10.0f : reflected);
    convertWholeFrame(state, *calculator, values, out);
    benchmark::DoNotOptimize(out.temps.data());
  }
  state.counters["distinct"] = static_cast<double>(values.size());
}
BENCHMARK(BM_FewValuesDistinctAfterChange)->Unit(benchmark::kMicrosecond);

// Floor of a first sight: the four pow() calls of every distinct value
// (three for a value without a balance), in passes.
void BM_SpreadPowPasses(benchmark::State& state) {
  if (!spreadReady(state)) return;
  const Spread& s = spread();
  std::vector<double> r(s.pointKelvin.size());
  for (auto _ : state) {
    for (size_t i = 0; i < s.pointKelvin.size(); ++i) r[i] = std::pow(s.pointKelvin[i], 4.0);
    benchmark::DoNotOptimize(r.data());
    for (size_t i = 0; i < s.radiance.size(); ++i) r[i] = std::pow(s.radiance[i], 0.25);
    benchmark::DoNotOptimize(r.data());
    for (size_t i = 0; i < s.curveKelvin.size(); ++i) r[i] = std::pow(s.curveKelvin[i], 4.0);
    benchmark::DoNotOptimize(r.data());
    for (size_t i = 0; i < s.remainder.size(); ++i) r[i] = std::pow(s.remainder[i], 0.25);
    benchmark::DoNotOptimize(r.data());
  }
  countDistinct(state);
}
BENCHMARK(BM_SpreadPowPasses)->Unit(benchmark::kMicrosecond);

// Floor after a parameter change: the one pow() call of the balance.
void BM_SpreadBalancePowPass(benchmark::State& state) {
  if (!spreadReady(state)) return;
  const Spread& s = spread();
  std::vector<double> r(s.remainder.size());
  for (auto _ : state) {
    for (size_t i = 0; i < s.remainder.size(); ++i) r[i] = std::pow(s.remainder[i], 0.25);
    benchmark::DoNotOptimize(r.data());
  }
  countDistinct(state);
}
BENCHMARK(BM_SpreadBalancePowPass)->Unit(benchmark::kMicrosecond);

// Every AD value once, right after opening.
void BM_AllValuesAfterOpen(benchmark::State& state) {
  std::vector<uint16_t> all(65536);
  for (size_t v = 0; v < all.size(); ++v) all[v] = static_cast<uint16_t>(v);
  std::vector<float> temps(all.size());
  std::vector<ConversionOutcome> outcomes(all.size());
  uint64_t exact = 0, given = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TempHandler> calculator = openedCalculator();
    if (!calculator) {
      state.SkipWithError("cannot load the sample calculator");
      break;
    }
    state.ResumeTiming();
    calculator->conversionTable().convert(*calculator, all.data(), all.size(), temps.data(), outcomes.data());
    benchmark::DoNotOptimize(temps.data());
    state.PauseTiming();
    exact += calculator->conversionTable().exactValues();
    given += calculator->conversionTable().vectorValues();
    calculator.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
  const double frames = static_cast<double>(state.iterations());
  state.counters["exactPath"] = frames > 0 ? static_cast<double>(exact) / frames : 0;
  state.counters["exactShare"] = given > 0 ? static_cast<double>(exact) / static_cast<double>(given) : 0;
}
BENCHMARK(BM_AllValuesAfterOpen)->Unit(benchmark::kMicrosecond)->Iterations(AFTER_OPEN_ITERATIONS / 4);

// Floor of all values: the pow() calls that every AD value needs on the
// sample file's calibration, in passes.
void BM_AllValuesPowPasses(benchmark::State& state) {
  std::unique_ptr<TempHandler> calculator = openedCalculator();
  if (!calculator) {
    state.SkipWithError("cannot load the sample calculator");
    return;
  }
  std::vector<double> pointKelvin, radiance, curveKelvin, remainder;
  const int32_t shift = calculator->appliedShutterShift();
  for (uint32_t v = 0; v < 65536; ++v) {
    const uint16_t c = static_cast<uint16_t>(v + static_cast<uint32_t>(shift));
    irtemp::CurveHit hit;
    if (calculator->curvePlace(c, hit) != ConversionOutcome::Ok) continue;
    const float pointTemp = calculator->pointTempAt(c, hit);
    const float r = irtemp::pointRadiance(pointTemp);
    const float curveTemp = irtemp::apparentFromRadiance(r);
    const double w = calculator->balanceRemainder(RadiometricCalculator::curveFourthPower(curveTemp));
    pointKelvin.push_back(pointTemp + RadiometricCalculator::KELVIN);
    radiance.push_back(r);
    curveKelvin.push_back(static_cast<double>(curveTemp) + RadiometricCalculator::KELVIN);
    if (RadiometricCalculator::hasBalance(w)) remainder.push_back(w);
  }
  std::vector<double> out(pointKelvin.size());
  for (auto _ : state) {
    for (size_t i = 0; i < pointKelvin.size(); ++i) out[i] = std::pow(pointKelvin[i], 4.0);
    benchmark::DoNotOptimize(out.data());
    for (size_t i = 0; i < radiance.size(); ++i) out[i] = std::pow(radiance[i], 0.25);
    benchmark::DoNotOptimize(out.data());
    for (size_t i = 0; i < curveKelvin.size(); ++i) out[i] = std::pow(curveKelvin[i], 4.0);
    benchmark::DoNotOptimize(out.data());
    for (size_t i = 0; i < remainder.size(); ++i) out[i] = std::pow(remainder[i], 0.25);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["onCurve"] = static_cast<double>(pointKelvin.size());
}
BENCHMARK(BM_AllValuesPowPasses)->Unit(benchmark::kMicrosecond);

bool writeValues(const std::string& path, const std::vector<uint16_t>& frame) {
  if (frame.empty()) return false;
  std::vector<uint8_t> bytes;
  for (uint16_t v : frame) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  return irtemp::test::writeFileBytes(path, bytes);
}

// The same figures with each vector code the processor runs (and none).
void registerKernelVariants() {
  for (BalanceKernel k : {BalanceKernel::Exact, BalanceKernel::Sse2, BalanceKernel::Avx2, BalanceKernel::Avx512}) {
    if (!irtemp::kernelAvailable(k)) continue;
    const std::string name = irtemp::kernelName(k);
    benchmark::RegisterBenchmark(("BM_SpreadFrameAfterOpenWith/" + name).c_str(),
                                 [k](benchmark::State& state) { spreadAfterOpen(state, k); })
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(AFTER_OPEN_ITERATIONS);
    benchmark::RegisterBenchmark(("spreadAfterChangeWith/emissivity/" + name).c_str(), [k](benchmark::State& state) {
      spreadAfterChangeWith(
          state, [](TempHandler& c, bool f) { c.setObjectPara(withObject(c, f ? 0.90f : 0.95f, 0, 0)); }, k);
    })->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // --write-spread-frame=FILE writes the wide frame, --write-all-values=FILE
  // every AD value once, as raw little-endian uint16 for numpy's yardstick.
  const std::string spreadOption = "--write-spread-frame=";
  const std::string allOption = "--write-all-values=";
  for (int i = 1; i < argc; ++i) {
    const bool spreadFrame = std::strncmp(argv[i], spreadOption.c_str(), spreadOption.size()) == 0;
    const bool allValues = std::strncmp(argv[i], allOption.c_str(), allOption.size()) == 0;
    if (!spreadFrame && !allValues) continue;
    std::vector<uint16_t> all(65536);
    for (size_t v = 0; v < all.size(); ++v) all[v] = static_cast<uint16_t>(v);
    const char* path = argv[i] + (spreadFrame ? spreadOption.size() : allOption.size());
    if (writeValues(path, spreadFrame ? spread().frame : all)) return 0;
    std::fprintf(stderr, "frame_bench: cannot write %s\n", path);
    return 1;
  }
  registerKernelVariants();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
