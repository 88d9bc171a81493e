// irtemp_temperatures of a whole frame against the C++ API's temperatures(),
// its peer, on the sample file's 160 x 120 frame: the C interface through
// the shared library irtemp_c, the C++ API linked statically.
//
// The goal: the C interface within 1.1 x the C++ API. Both are measured
// warm (the frame's values already in the file's table of results) and cold
// (right after a change of emissivity, which empties the table). After the
// runs the program prints each ratio from this same run (the fastest
// repetition of each when --benchmark_repetitions is given).
//
// Build with -DCMAKE_BUILD_TYPE=Release and run
//   build/bench/c_interface_bench --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <irtemp/radiometric_file.hpp>
#include <irtemp_c.h>

#include "ratio_reporter.h"
#include "sample_scene.h"

namespace {

const std::vector<uint8_t>& sampleBytes() {
  static const std::vector<uint8_t> bytes = irtemp_sample::buildSampleFile({0xFF, 0xD8, 0xFF, 0xD9});
  return bytes;
}

// The C++ API's file; with cold, its emissivity changes before every frame.
void runCpp(benchmark::State& state, bool cold) {
  irtemp::Result<irtemp::RadiometricFile> file = irtemp::RadiometricFile::fromBytes(sampleBytes());
  if (!file) {
    state.SkipWithError(file.error().message.c_str());
    return;
  }
  irtemp::Parameters p = file->parameters();
  int turn = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      p.emissivity = (++turn & 1) != 0 ? 0.9f : 0.95f;
      file->setParameters(p);
      state.ResumeTiming();
    }
    irtemp::TemperatureFrame frame = file->temperatures();
    benchmark::DoNotOptimize(frame.temps.data());
    benchmark::ClobberMemory();
  }
}

// The same through the C interface, into buffers the host keeps.
void runC(benchmark::State& state, bool cold) {
  irtemp_file* file = nullptr;
  if (irtemp_open_memory(sampleBytes().data(), sampleBytes().size(), &file) != IRTEMP_OK) {
    state.SkipWithError(irtemp_error_message());
    return;
  }
  const size_t n = static_cast<size_t>(irtemp_width(file)) * static_cast<size_t>(irtemp_height(file));
  std::vector<float> temps(n);
  std::vector<uint8_t> outcomes(n);
  irtemp_parameters p;
  irtemp_get_parameters(file, &p);
  int turn = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      p.emissivity = (++turn & 1) != 0 ? 0.9f : 0.95f;
      irtemp_set_parameters(file, &p);
      state.ResumeTiming();
    }
    if (irtemp_temperatures(file, 0, temps.data(), outcomes.data(), n) != IRTEMP_OK) {
      state.SkipWithError(irtemp_error_message());
      break;
    }
    benchmark::DoNotOptimize(temps.data());
    benchmark::ClobberMemory();
  }
  irtemp_close(file);
}

void BM_CppTemperatures(benchmark::State& state) { runCpp(state, false); }
void BM_CTemperatures(benchmark::State& state) { runC(state, false); }
void BM_CppTemperaturesCold(benchmark::State& state) { runCpp(state, true); }
void BM_CTemperaturesCold(benchmark::State& state) { runC(state, true); }
BENCHMARK(BM_CppTemperatures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CTemperatures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CppTemperaturesCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CTemperaturesCold)->Unit(benchmark::kMicrosecond);

void printRatio(const std::map<std::string, double>& t, const char* c, const char* cpp) {
  if (t.count(c) == 0 || t.count(cpp) == 0) return;
  std::printf("%-24s / %-24s = %.3f   (%.2f us / %.2f us; goal at most 1.1)\n", c, cpp, t.at(c) / t.at(cpp),
              t.at(c) * 1e6, t.at(cpp) * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\n");
  printRatio(reporter.fastest, "BM_CTemperatures", "BM_CppTemperatures");
  printRatio(reporter.fastest, "BM_CTemperaturesCold", "BM_CppTemperaturesCold");
  return 0;
}
