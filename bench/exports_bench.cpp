// The seven exports as a host calls them, through the shared library:
// opening and closing a file, measuring a whole frame, saving with a 1 MB
// picture; beside them their floors, in the same run:
//   BM_OpenClose      <= 2 x BM_ReadWholeFile + BM_OpenTraceLinesAlone
//   BM_ApiOpenFrame   the C++ API doing what BM_ExportsOpenFrame does
// The exports trace every call; standard output goes to /dev/null while a
// benchmark runs, so the figures hold the cost of formatting the lines but
// not of a terminal. bench/ratios.py prints the ratios of a JSON run.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <irtemp.h>
#include <irtemp/radiometric_file.hpp>

#include "support/file_builder.h"
#include "support/sound_file.h"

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
    // No shift: the frame's values are on the curve.
    const irtemp::ParamBlockValues values = irtemp::test::soundValues();
    const std::string file = dir + "/sample.ir";
    // A picture of the size a camera writes (the sample's is 12.7 kB).
    std::vector<uint8_t> jpeg(12700, 0x5A);
    jpeg[0] = 0xFF, jpeg[1] = 0xD8, jpeg[12698] = 0xFF, jpeg[12699] = 0xD9;
    if (!irtemp::test::standardRadiometricFile(values, frameValues(), jpeg).writeTo(file)) std::abort();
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

// The floor of opening: open, one read of the whole file, close.
void BM_ReadWholeFile(benchmark::State& state) {
  const std::string& path = samplePath();
  std::vector<uint8_t> buffer(1 << 20);
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY);
    benchmark::DoNotOptimize(read(fd, buffer.data(), buffer.size()));
    close(fd);
  }
}
BENCHMARK(BM_ReadWholeFile);

// A trace line printed whole, as the library prints it: formatted, then
// handed to the stream in one write.
void printLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printLine(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length > 0) std::fwrite(line, 1, static_cast<size_t>(length), stdout);
}

// What printing the trace lines of one FPGA_open and FPGA_close costs by
// itself: the same formats with values of the same kind, one line each.
void BM_OpenTraceLinesAlone(benchmark::State& state) {
  const std::string& path = samplePath();
  QuietStdout quiet;
  for (auto _ : state) {
    printLine("fpga_open:%s \n", path.c_str());
    printLine("open filename:%s fd:%d\n", path.c_str(), 3);
    printLine("index:%d ret:%d type:%d pointer:%d[%x] length:%d[%x] \n", 1, 16, 0, 13116, 13116u, 40192, 40192u);
    for (int i = 2; i <= 16; ++i) {
      printLine("index:%d ret:%d type:%d pointer:%d[%x] length:%d[%x] \n", i, 16, 0, 0, 0u, 0, 0u);
    }
    printLine("offset:%d sizeof:%d\n", 13116, 16);
    printLine("data success\n");
    printLine("=========temp0:%f temp1:%f temp2:%f\n", 30.0, 30.0, 30.0);
    printLine("shutterTemp:%f m_shutterDeltaAD:%f\n", 30.0, -12739.511719);
    printLine("setShutterTemp:%f\n", 25.0);
    printLine("shutterTemp:%f m_shutterDeltaAD:%f\n", 25.0, -13768.0);
    printLine("=======set deltaAD:%d \n", 0);
    printLine("===env:%f humid:%f reflec:%f shutterTemp:%f deltaAD%d\n", 25.0, 0.6, 25.0, 25.0, 0);
    printLine("return ppp:%x\n", 0x55836d0eu);
    printLine("ready for close fd:%d\n", 3);
    printLine(" find in handle\n");
  }
}
BENCHMARK(BM_OpenTraceLinesAlone);

// Open, the whole frame's temperatures, close: through the exports (19200
// getSpotTemp calls) and through the C++ API (no trace lines).
void BM_ExportsOpenFrame(benchmark::State& state) {
  const std::string& path = samplePath();
  QuietStdout quiet;
  for (auto _ : state) {
    FileHandle* h = FPGA_open(path.c_str());
    for (uint16_t ad : frameValues()) benchmark::DoNotOptimize(getSpotTemp(h, ad));
    FPGA_close(h);
  }
}
BENCHMARK(BM_ExportsOpenFrame)->Unit(benchmark::kMicrosecond);

void BM_ApiOpenFrame(benchmark::State& state) {
  const std::string& path = samplePath();
  for (auto _ : state) {
    irtemp::Result<irtemp::RadiometricFile> f = irtemp::RadiometricFile::open(path);
    benchmark::DoNotOptimize(f->temperatures().temps.data());
  }
}
BENCHMARK(BM_ApiOpenFrame)->Unit(benchmark::kMicrosecond);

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
