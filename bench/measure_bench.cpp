// Whole-frame statistics against the whole-frame conversion they start from,
// on the sample file's 160 x 120 frame opened through the C++ API.
//
// The goal: statistics with median and percentiles cost at most 3 times the
// conversion. After the runs the program prints each statistics benchmark's
// time as a multiple of both conversion floors, taken from this same run (the
// fastest repetition of each when --benchmark_repetitions is given):
//   conversion       RadiometricFile::temperatures(), the call a face makes
//   conversion floor temperaturesOf into buffers that are already there
//
// Build with -DCMAKE_BUILD_TYPE=Release and run
//   build/bench/measure_bench --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <irtemp/measurement.hpp>
#include <irtemp/radiometric_file.hpp>

#include "ratio_reporter.h"
#include "sample_scene.h"

namespace {

struct Sample {
  Sample() {
    irtemp::Result<irtemp::RadiometricFile> opened =
        irtemp::RadiometricFile::fromBytes(irtemp_sample::buildSampleFile({0xFF, 0xD8, 0xFF, 0xD9}));
    if (!opened) return;
    file.emplace(std::move(opened).value());
    frame = file->temperatures();
  }
  std::optional<irtemp::RadiometricFile> file;
  irtemp::TemperatureFrame frame;
};

Sample& sample() {
  static Sample s;
  return s;
}

bool ready(benchmark::State& state) {
  if (sample().file) return true;
  state.SkipWithError("cannot open the sample file");
  return false;
}

irtemp::StatisticsOptions percentiles() {
  irtemp::StatisticsOptions o;
  o.percentiles = {1, 5, 25, 75, 95, 99};
  return o;
}

irtemp::StatisticsOptions everything() {
  irtemp::StatisticsOptions o = percentiles();
  o.histogram = irtemp::HistogramOptions{};
  o.histogram->bins = 100;
  o.above = {30.0, 60.0};
  o.below = {10.0};
  return o;
}

void BM_Conversion(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) {
    irtemp::TemperatureFrame f = sample().file->temperatures();
    benchmark::DoNotOptimize(f.temps.data());
  }
}
BENCHMARK(BM_Conversion);

void BM_ConversionFloor(benchmark::State& state) {
  if (!ready(state)) return;
  irtemp::RadiometricFile& file = *sample().file;
  const std::vector<uint16_t>& ad = file.adFrame();
  std::vector<float> temps(ad.size());
  std::vector<irtemp::Outcome> outcomes(ad.size());
  for (auto _ : state) {
    file.temperaturesOf(ad.data(), ad.size(), temps.data(), outcomes.data());
    benchmark::DoNotOptimize(temps.data());
    benchmark::DoNotOptimize(outcomes.data());
  }
}
BENCHMARK(BM_ConversionFloor);

void runStatistics(benchmark::State& state, const irtemp::TemperatureFrame& frame,
                   const irtemp::StatisticsOptions& options) {
  if (!ready(state)) return;
  for (auto _ : state) {
    irtemp::Result<irtemp::Statistics> s = irtemp::statistics(frame, options);
    if (!s) {
      state.SkipWithError(s.error().message.c_str());
      return;
    }
    benchmark::DoNotOptimize(s->median);
  }
}

// Median and six percentiles, ranked by the count of AD values.
void BM_StatisticsPercentiles(benchmark::State& state) { runStatistics(state, sample().frame, percentiles()); }
BENCHMARK(BM_StatisticsPercentiles);

// The same with a histogram of 100 bins and three thresholds.
void BM_StatisticsEverything(benchmark::State& state) { runStatistics(state, sample().frame, everything()); }
BENCHMARK(BM_StatisticsEverything);

// Median and percentiles of a frame without AD values: ranked by selection.
void BM_StatisticsPercentilesBySelection(benchmark::State& state) {
  irtemp::TemperatureFrame frame = sample().frame;
  frame.ad.clear();
  runStatistics(state, frame, percentiles());
}
BENCHMARK(BM_StatisticsPercentilesBySelection);

// What ranking by a sort of the 19200 temperatures would cost alone.
void BM_SortOfTheFrame(benchmark::State& state) {
  if (!ready(state)) return;
  std::vector<float> values(sample().frame.temps.size());
  for (auto _ : state) {
    std::copy(sample().frame.temps.begin(), sample().frame.temps.end(), values.begin());
    std::sort(values.begin(), values.end());
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_SortOfTheFrame);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto& t = reporter.fastest;
  if (t.count("BM_Conversion") == 0 || t.count("BM_ConversionFloor") == 0) return 0;
  std::printf("\n%-40s %12s %12s %12s\n", "statistics over the whole frame", "time (us)", "/ conversion",
              "/ floor");
  for (const auto& [name, seconds] : t) {
    if (name.rfind("BM_Statistics", 0) != 0 && name != "BM_SortOfTheFrame") continue;
    std::printf("%-40s %12.2f %12.2f %12.2f\n", name.c_str(), seconds * 1e6, seconds / t.at("BM_Conversion"),
                seconds / t.at("BM_ConversionFloor"));
  }
  std::printf("(conversion %.2f us, floor %.2f us; goal: BM_StatisticsPercentiles at most 3 x conversion)\n",
              t.at("BM_Conversion") * 1e6, t.at("BM_ConversionFloor") * 1e6);
  return 0;
}
