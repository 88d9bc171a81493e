// Every frame of a 1000-frame sequence (40 MB) measured through the C++ API
// (open the file, then frame(i) and its temperatures for each frame),
// beside its floor run in the same program:
// - reading the file as `cat FILE > /dev/null` does (read() in 128 KiB
//   pieces into one buffer);
// - 1000 whole-frame conversions of the same frames by one object whose
//   parameters change before every frame, so that each frame converts with
//   a cold table of results, as each frame of a sequence has a curve and
//   shutter shift of its own (cold_conversions.h, as in cli_frames_speed).
// The goal: the API within 2 x the read plus the 1000 conversions.
// BM_AllFramesAgainstTheFloor runs them in turn in each iteration and
// reports the ratio from that one run. The API converts each frame into
// one buffer for the whole run (temperaturesOf, as a face that fills an
// array of all frames does); BM_AllFramesTemperatureFrames shows the cost
// of a new TemperatureFrame for each frame (temperatures()) beside it.
//
// The frames: the sample scene's sequence (irtemp_sample::sampleSequence, the
// frames of make_sample --frames 1000 that cli_frames_speed measures), the
// soldering tip heating up and cooling down again, and the shutter
// temperature drifting by up to 0.6 C.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

#include "cold_conversions.h"
#include "sample_scene.h"

namespace {

constexpr int FRAMES = 1000;

struct Sequence {
  std::string path;
  size_t size = 0;
  std::vector<std::vector<uint8_t>> alone;  // every frame as a file of its own, for the reference
  bool ok = false;
};

const Sequence& sequence() {
  static const Sequence s = [] {
    Sequence seq;
    std::string templ = (std::filesystem::temp_directory_path() / "irtemp-sequence-bench-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) return seq;
    static const std::string dir = templ;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    });
    irtemp::Result<irtemp::NewRadiometricFile> made = irtemp_sample::sampleSequence({0xFF, 0xD8, 0xFF, 0xD9}, FRAMES);
    if (!made) return seq;
    const irtemp::NewRadiometricFile& file = *made;
    for (const irtemp::NewFrame& f : file.frames) {
      irtemp::NewRadiometricFile one;
      one.jpeg = file.jpeg;
      one.frames.push_back(f);
      irtemp::Result<std::vector<uint8_t>> bytes = irtemp::encodeRadiometricFile(one);
      if (!bytes) return seq;
      seq.alone.push_back(std::move(bytes).value());
    }
    seq.path = dir + "/sequence.ir";
    if (irtemp::writeRadiometricFile(seq.path, file)) return seq;
    seq.size = static_cast<size_t>(std::filesystem::file_size(seq.path));
    seq.ok = true;
    return seq;
  }();
  return s;
}

bool ready(benchmark::State& state) {
  if (sequence().ok) return true;
  state.SkipWithError("cannot write the sequence file");
  return false;
}

// What cat does with the file.
size_t readLikeCat(const std::string& path) {
  static std::vector<char> buffer(128 * 1024);
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  size_t total = 0;
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    total += static_cast<size_t>(n);
  }
  close(fd);
  return total;
}

// The API as a face uses it for `stats --all-frames`: each frame's
// temperatures into one buffer, or into a TemperatureFrame of its own.
float allFramesThroughTheApi(bool frameOfItsOwn) {
  static std::vector<float> temps(irtemp::FRAME_PIXELS);
  static std::vector<irtemp::Outcome> outcomes(irtemp::FRAME_PIXELS);
  irtemp::Result<irtemp::RadiometricFile> file = irtemp::RadiometricFile::open(sequence().path);
  if (!file) return -1.0f;
  float sum = 0.0f;
  for (int i = 0; i < file->frameCount(); ++i) {
    irtemp::Result<irtemp::RadiometricFile> frame = file->frame(i);
    if (!frame) return -1.0f;
    if (frameOfItsOwn) {
      const irtemp::TemperatureFrame t = frame->temperatures();
      sum += t.temps[7000];
    } else {
      const std::vector<uint16_t>& ad = frame->adFrame();
      frame->temperaturesOf(ad.data(), ad.size(), temps.data(), outcomes.data());
      sum += temps[7000];
    }
  }
  return sum;
}

void BM_ReadLikeCat(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) {
    if (readLikeCat(sequence().path) != sequence().size) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sequence().size));
}
BENCHMARK(BM_ReadLikeCat)->Unit(benchmark::kMillisecond);

void BM_ThousandColdFrameConversions(benchmark::State& state) {
  if (!ready(state)) return;
  irtemp::bench::ColdConversions conversion(sequence().path);
  if (!conversion.ok()) {
    state.SkipWithError("cannot open the sequence");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(conversion.convertAll());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * FRAMES);
}
BENCHMARK(BM_ThousandColdFrameConversions)->Unit(benchmark::kMillisecond);

void BM_AllFramesThroughTheApi(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) {
    if (allFramesThroughTheApi(false) < -0.5f) state.SkipWithError("cannot measure the sequence");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * FRAMES);
}
BENCHMARK(BM_AllFramesThroughTheApi)->Unit(benchmark::kMillisecond);

void BM_AllFramesTemperatureFrames(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) {
    if (allFramesThroughTheApi(true) < -0.5f) state.SkipWithError("cannot measure the sequence");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * FRAMES);
}
BENCHMARK(BM_AllFramesTemperatureFrames)->Unit(benchmark::kMillisecond);

// A reference, not the floor: the same 1000 frames as 1000 files of one
// frame each, already in memory, each opened and converted. Beside it the
// sequence costs its read, and making a frame costs what opening a file of
// that frame alone does.
void BM_ThousandOneFrameFilesInMemory(benchmark::State& state) {
  if (!ready(state)) return;
  std::vector<float> temps(irtemp::FRAME_PIXELS);
  std::vector<irtemp::Outcome> outcomes(irtemp::FRAME_PIXELS);
  for (auto _ : state) {
    for (const std::vector<uint8_t>& bytes : sequence().alone) {
      irtemp::Result<irtemp::RadiometricFile> file = irtemp::RadiometricFile::fromBytes(bytes.data(), bytes.size());
      if (!file) {
        state.SkipWithError("cannot open a frame's file");
        return;
      }
      const std::vector<uint16_t>& ad = file->adFrame();
      file->temperaturesOf(ad.data(), ad.size(), temps.data(), outcomes.data());
      benchmark::DoNotOptimize(temps.data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * FRAMES);
}
BENCHMARK(BM_ThousandOneFrameFilesInMemory)->Unit(benchmark::kMillisecond);

// The parts of the API's time: opening the file (reading it whole), and
// making every frame without converting it.
void BM_OpenTheSequence(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) {
    irtemp::Result<irtemp::RadiometricFile> file = irtemp::RadiometricFile::open(sequence().path);
    if (!file) state.SkipWithError("cannot open the sequence");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sequence().size));
}
BENCHMARK(BM_OpenTheSequence)->Unit(benchmark::kMillisecond);

void BM_MakeEveryFrame(benchmark::State& state) {
  if (!ready(state)) return;
  irtemp::Result<irtemp::RadiometricFile> file = irtemp::RadiometricFile::open(sequence().path);
  if (!file) {
    state.SkipWithError("cannot open the sequence");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < file->frameCount(); ++i) benchmark::DoNotOptimize(file->frame(i));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * FRAMES);
}
BENCHMARK(BM_MakeEveryFrame)->Unit(benchmark::kMillisecond);

// The three in turn, each iteration: the API's time is the benchmark's,
// the floors are counters, ratio = api / (2 x read + conversions).
void BM_AllFramesAgainstTheFloor(benchmark::State& state) {
  if (!ready(state)) return;
  irtemp::bench::ColdConversions conversion(sequence().path);
  if (!conversion.ok()) {
    state.SkipWithError("cannot open the sequence");
    return;
  }
  using Clock = std::chrono::steady_clock;
  double read = 0.0, convert = 0.0, api = 0.0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    benchmark::DoNotOptimize(readLikeCat(sequence().path));
    const Clock::time_point t1 = Clock::now();
    benchmark::DoNotOptimize(conversion.convertAll());
    const Clock::time_point t2 = Clock::now();
    benchmark::DoNotOptimize(allFramesThroughTheApi(false));
    const Clock::time_point t3 = Clock::now();
    read += std::chrono::duration<double>(t1 - t0).count();
    convert += std::chrono::duration<double>(t2 - t1).count();
    const double thisApi = std::chrono::duration<double>(t3 - t2).count();
    api += thisApi;
    state.SetIterationTime(thisApi);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["read_ms"] = 1e3 * read / n;
  state.counters["convert_ms"] = 1e3 * convert / n;
  state.counters["api_ms"] = 1e3 * api / n;
  state.counters["ratio"] = api / (2.0 * read + convert);
}
BENCHMARK(BM_AllFramesAgainstTheFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
