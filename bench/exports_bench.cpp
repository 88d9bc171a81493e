// The seven exports as a host calls them, through the shared library:
// opening and closing a file, measuring a whole frame, saving with a 1 MB
// picture. The exports trace every call; standard output goes to /dev/null
// while a benchmark runs, so the figures hold the cost of formatting the
// lines but not of a terminal.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <irtemp.h>

#include "radiometric_file/radiometric_file_builder.h"

namespace {

constexpr size_t FRAME_VALUES = 19200;

// Sends standard output to /dev/null until it ends; Google Benchmark prints
// its results after the benchmark function returns, to the restored stream.
class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    m_saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(m_saved, 1);
    close(m_saved);
  }

 private:
  int m_saved;
};

std::vector<uint16_t> frameValues() {
  std::vector<uint16_t> frame(FRAME_VALUES);
  // Across the whole curve of the sample and a little beyond both ends.
  for (size_t i = 0; i < FRAME_VALUES; ++i) frame[i] = static_cast<uint16_t>(9500 + (i * 37) % 21000);
  return frame;
}

// A sample file in a directory of its own, removed at exit.
const std::string& samplePath() {
  static const std::string path = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "irtemp-bench-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) std::abort();
    static const std::string dir = templ;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    });
    irtemp::ParamBlockValues values;
    values.shutterShift = 10000;  // no shift: the frame's values are on the curve
    const std::string file = dir + "/sample.ir";
    if (!irtemp::standardRadiometricFile(values, frameValues()).writeTo(file)) std::abort();
    return file;
  }();
  return path;
}

void BM_OpenClose(benchmark::State& state) {
  const std::string& path = samplePath();
  QuietStdout quiet;
  for (auto _ : state) {
    FileHandle* h = FPGA_open(path.c_str());
    benchmark::DoNotOptimize(h);
    FPGA_close(h);
  }
}
BENCHMARK(BM_OpenClose);

void BM_SpotTempFrame(benchmark::State& state) {
  const std::vector<uint16_t> frame = frameValues();
  QuietStdout quiet;
  FileHandle* h = FPGA_open(samplePath().c_str());
  for (auto _ : state) {
    for (uint16_t ad : frame) benchmark::DoNotOptimize(getSpotTemp(h, ad));
  }
  FPGA_close(h);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FRAME_VALUES));
}
BENCHMARK(BM_SpotTempFrame)->Unit(benchmark::kMicrosecond);

// Every save writes the whole file under a temporary name, forces it to the
// disk and renames it over the target.
void BM_SaveasPicture1MB(benchmark::State& state) {
  const std::vector<uint8_t> jpeg(1 << 20, 0x5A);
  const std::vector<uint8_t> user(4096, 0x11);
  const std::string target = std::filesystem::path(samplePath()).parent_path().string() + "/saved.ir";
  QuietStdout quiet;
  FileHandle* h = FPGA_open(samplePath().c_str());
  for (auto _ : state) {
    const int32_t result = saveas(h, target.c_str(), jpeg.data(), static_cast<int32_t>(jpeg.size()), user.data(),
                                  static_cast<int32_t>(user.size()));
    if (result != 0) {
      state.SkipWithError("saveas failed");
      break;
    }
  }
  FPGA_close(h);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(jpeg.size()));
}
BENCHMARK(BM_SaveasPicture1MB)->Unit(benchmark::kMillisecond);

}  // namespace
