// cli_frames_speed: `irtemp stats FILE --all-frames` over a sequence, timed
// as a whole process against its floor in the same run.
//
//   cli_frames_speed IRTEMP SEQUENCE [ROUNDS]
//
// The floor of a round: `cat SEQUENCE > /dev/null` as a process, plus the
// whole-frame conversion of every frame in this process, by one object
// whose parameters change before each frame, so that each frame converts
// with a cold table of results (as each frame of a sequence has a curve and
// shutter shift of its own). The goal: the tool within 2 x that floor.
// The tool measures the frames on all processors; beside it the same on
// one and on two threads (--jobs), and --csv, --json and percentiles. Each
// round runs cat, the conversions and the tool's runs in turn; the page cache holds the file after a
// first read. The figures are the medians over the rounds, each ratio taken
// round by round.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

#include "cold_conversions.h"
#include "process_runs.h"

namespace {

using Clock = std::chrono::steady_clock;
using irtemp::bench::median;

double secondsOf(const std::vector<std::string>& args) {
  return irtemp::bench::secondsOfRun(args, "cli_frames_speed");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s IRTEMP SEQUENCE [ROUNDS]\n", argv[0]);
    return 2;
  }
  const std::string irtemp = argv[1];
  const std::string path = argv[2];
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 7;

  // The floor's conversions: every frame's AD values, and one object to
  // convert them.
  irtemp::bench::ColdConversions conversion(path);
  if (!conversion.ok()) {
    std::fprintf(stderr, "cli_frames_speed: %s\n", conversion.error().c_str());
    return 1;
  }
  float sink = 0.0f;
  const auto convertAll = [&] {
    const Clock::time_point start = Clock::now();
    sink += conversion.convertAll();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };

  struct Figure {
    const char* name;
    std::vector<std::string> args;
    std::vector<double> seconds;
    std::vector<double> ratios;
  };
  std::vector<Figure> tool = {
      {"stats --all-frames", {irtemp, "stats", path, "--all-frames"}, {}, {}},
      {"  --jobs 1", {irtemp, "stats", path, "--all-frames", "--jobs", "1"}, {}, {}},
      {"  --jobs 2", {irtemp, "stats", path, "--all-frames", "--jobs", "2"}, {}, {}},
      {"  --csv", {irtemp, "stats", path, "--all-frames", "--csv"}, {}, {}},
      {"  --json", {irtemp, "stats", path, "--all-frames", "--json"}, {}, {}},
      {"  --percentiles 1,50,99", {irtemp, "stats", path, "--all-frames", "--percentiles", "1,50,99"}, {}, {}}};
  std::vector<double> cat, conversions, floors;
  secondsOf({"cat", path});  // into the page cache
  for (const Figure& f : tool) secondsOf(f.args);
  for (int r = 0; r < rounds; ++r) {
    const double c = secondsOf({"cat", path});
    const double k = convertAll();
    cat.push_back(c);
    conversions.push_back(k);
    floors.push_back(c + k);
    for (Figure& f : tool) {
      const double t = secondsOf(f.args);
      f.seconds.push_back(t);
      f.ratios.push_back(t / (c + k));
    }
  }
  const irtemp::RadiometricFile& file = conversion.file();
  std::printf("%s: %d frames, %ld bytes; medians of %d rounds\n", path.c_str(), file.frameCount(),
              static_cast<long>(file.layout().fileSize), rounds);
  std::printf("  %-28s %9.1f ms\n", "cat FILE > /dev/null", median(cat) * 1e3);
  std::printf("  %-28s %9.1f ms\n", "frame conversions (cold)", median(conversions) * 1e3);
  std::printf("  %-28s %9.1f ms\n", "floor (the two)", median(floors) * 1e3);
  for (const Figure& f : tool) {
    std::printf("  %-28s %9.1f ms  %5.2f x floor%s\n", f.name, median(f.seconds) * 1e3, median(f.ratios),
                &f == &tool.front() ? "  (goal <= 2)" : "");
  }
  return sink == -1.0f ? 1 : 0;
}
