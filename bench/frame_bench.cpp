// Whole-frame measurement side by side, on the sample file's 160 x 120
// frame opened through the exports:
// - a repeated frame with unchanged parameters (the table of results warm)
//   against 19200 single conversions, through tempFromAD and through the
//   getSpotTemp export;
// - the first frame after a parameter change (the table cold) against
//   converting the frame's distinct AD values once each;
// - getSpotTemp per call once its values have been converted.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include <irtemp.h>

#include "exports/file_handle.h"
#include "radiometric_file/radiometric_file_builder.h"
#include "sample_scene.h"
#include "temphandler/frame_conversion.h"
#include "temphandler/temp_handler.h"
#include "platform/trace.h"

namespace {

// The sample file, written once and opened for the whole run.
class OpenSample {
 public:
  OpenSample() {
    m_path = "/tmp/irtemp_frame_bench_" + std::to_string(::getpid()) + ".irt";
    if (!irtemp::writeFileBytes(m_path, irtemp_sample::buildSampleFile(irtemp::minimalJpeg()))) return;
    m_handle = FPGA_open(m_path.c_str());
    if (m_handle != nullptr) m_frame = m_handle->handler->adFrame();
  }
  ~OpenSample() {
    if (m_handle != nullptr) FPGA_close(m_handle);
    std::remove(m_path.c_str());
  }

  FileHandle* handle() const { return m_handle; }
  irtemp::TempHandler& calculator() const { return *m_handle->handler; }
  const std::vector<uint16_t>& frame() const { return m_frame; }
  std::vector<uint16_t> distinctValues() const {
    std::vector<uint16_t> values = m_frame;
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
  }

 private:
  std::string m_path;
  FileHandle* m_handle = nullptr;
  std::vector<uint16_t> m_frame;
};

const OpenSample& sample() {
  static const OpenSample s;
  return s;
}

bool ready(benchmark::State& state) {
  if (sample().handle() != nullptr && sample().frame().size() == irtemp::FrameGeometry{}.values()) return true;
  state.SkipWithError("cannot open the sample file");
  return false;
}

void convertWholeFrame(benchmark::State& state, irtemp::FrameTemperatures& out) {
  const std::vector<uint16_t>& frame = sample().frame();
  if (!sample().calculator().convertFrame(frame.data(), frame.size(), irtemp::FrameGeometry{}, out)) {
    state.SkipWithError("convertFrame refused the frame");
  }
}

// Frame after frame with the same parameters: every value comes from the
// table.
void BM_FrameWarmTable(benchmark::State& state) {
  if (!ready(state)) return;
  irtemp::FrameTemperatures out;
  convertWholeFrame(state, out);
  for (auto _ : state) {
    convertWholeFrame(state, out);
    benchmark::DoNotOptimize(out.temps.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sample().frame().size()));
}
BENCHMARK(BM_FrameWarmTable);

// The same 19200 values, each through the calculator's own conversion.
void BM_Frame19200TempFromAD(benchmark::State& state) {
  if (!ready(state)) return;
  const irtemp::TempHandler& calculator = sample().calculator();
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

// A parameter change before every frame: the table starts empty each time
// and every distinct value of the frame is converted once.
void BM_FrameColdTable(benchmark::State& state) {
  if (!ready(state)) return;
  irtemp::TempHandler& calculator = sample().calculator();
  const float reflected = calculator.reflectTemp();
  irtemp::FrameTemperatures out;
  bool flip = false;
  for (auto _ : state) {
    calculator.setReflectTemp(flip ? reflected : reflected + 0.5f);
    flip = !flip;
    convertWholeFrame(state, out);
    benchmark::DoNotOptimize(out.temps.data());
  }
  calculator.setReflectTemp(reflected);
  state.counters["distinct"] = static_cast<double>(sample().distinctValues().size());
}
BENCHMARK(BM_FrameColdTable);

// The least a cold frame must do: convert each distinct value once.
void BM_DistinctValuesOnce(benchmark::State& state) {
  if (!ready(state)) return;
  const irtemp::TempHandler& calculator = sample().calculator();
  const std::vector<uint16_t> values = sample().distinctValues();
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
  irtemp::FrameTemperatures out;
  convertWholeFrame(state, out);
  const std::vector<uint16_t>& frame = sample().frame();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(getSpotTemp(handle, frame[i]));
    if (++i == frame.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetSpotTempSeenValue);

}  // namespace
