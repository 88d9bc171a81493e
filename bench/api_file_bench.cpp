// The C++ API on a whole file, the floor that the Python module is measured
// against (bench/python_bench.py runs both in one go):
// - open + temperatures() + close of the file given on the command line;
// - temperaturesOf over 1,000,000 AD values drawn from its frame.
//
// usage: api_file_bench FILE [--benchmark_... options]

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

namespace {

std::string g_path;

void openTemperaturesClose(benchmark::State& state) {
  for (auto _ : state) {
    irtemp::Result<irtemp::RadiometricFile> file = irtemp::RadiometricFile::open(g_path);
    if (!file) {
      state.SkipWithError(file.error().message.c_str());
      return;
    }
    irtemp::TemperatureFrame frame = file->temperatures();
    benchmark::DoNotOptimize(frame.temps.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(openTemperaturesClose)->Unit(benchmark::kMicrosecond);

void convertMillionValues(benchmark::State& state) {
  irtemp::Result<irtemp::RadiometricFile> file = irtemp::RadiometricFile::open(g_path);
  if (!file) {
    state.SkipWithError(file.error().message.c_str());
    return;
  }
  const std::vector<uint16_t>& frame = file->adFrame();
  std::mt19937 random(1);
  std::uniform_int_distribution<size_t> pick(0, frame.size() - 1);
  std::vector<uint16_t> ad(1000000);
  for (uint16_t& a : ad) a = frame[pick(random)];
  std::vector<float> temps(ad.size());
  std::vector<irtemp::Outcome> outcomes(ad.size());
  for (auto _ : state) {
    file->temperaturesOf(ad.data(), ad.size(), temps.data(), outcomes.data());
    benchmark::DoNotOptimize(temps.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(convertMillionValues)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE [--benchmark_... options]\n", argv[0]);
    return 2;
  }
  g_path = argv[1];
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
