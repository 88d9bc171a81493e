// cli_speed: the irtemp tool timed as whole processes, each figure against
// its floor in the same run.
//
//   cli_speed IRTEMP TRIVIAL SURVEY [LOOP_FILES]
//
// SURVEY is a directory of different pictures (bench/cli_speed.sh makes one
// with make_sample --seed: each its own scene, noise, shutter temperature and
// parameters, as a thermographer's folder holds them).
// 1. Start-up: `irtemp stats FILE` on the survey's first file against
//    TRIVIAL (a C program that does nothing), in turns, ten runs of each per
//    round; the median of the rounds' ratios.
// 2. Many files: the survey (the page cache holds it) measured by one
//    `irtemp stats SURVEY --quiet` with all processors, against a shell loop
//    of one `irtemp stats` per file over LOOP_FILES of them; files per second
//    of each, their ratio, and the peak memory of the one process.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "process_runs.h"

namespace {

using Clock = std::chrono::steady_clock;
using irtemp::bench::median;

long run(const std::vector<std::string>& args) { return irtemp::bench::runQuietly(args, "cli_speed"); }

double seconds(const std::vector<std::string>& args, int times, long* peak = nullptr) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < times; ++i) {
    const long p = run(args);
    if (peak != nullptr) *peak = std::max(*peak, p);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s IRTEMP TRIVIAL SURVEY [LOOP_FILES]\n", argv[0]);
    return 2;
  }
  const std::string irtemp = argv[1];
  const std::string trivial = argv[2];
  namespace fs = std::filesystem;
  const fs::path dir = argv[3];
  const int loopFiles = argc > 4 ? std::atoi(argv[4]) : 500;
  std::vector<std::string> paths;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file()) paths.push_back(e.path().string());
  }
  std::sort(paths.begin(), paths.end());
  if (paths.empty()) {
    std::fprintf(stderr, "cli_speed: no files in %s\n", dir.string().c_str());
    return 2;
  }
  const int files = static_cast<int>(paths.size());
  const std::string sample = paths.front();

  // 1. Start-up.
  std::vector<double> tool, floor, ratio;
  for (int round = 0; round < 40; ++round) {
    const double a = seconds({irtemp, "stats", sample}, 10) / 10;
    const double b = seconds({trivial}, 10) / 10;
    tool.push_back(a);
    floor.push_back(b);
    ratio.push_back(a / b);
  }
  std::printf("start-up: irtemp stats FILE %.0f us, trivial C program %.0f us, ratio %.2f (median of 40 rounds)\n",
              median(tool) * 1e6, median(floor) * 1e6, median(ratio));

  // 2. Many files.
  run({irtemp, "stats", dir.string(), "--quiet"});  // warm the page cache
  long peak = 0;
  const double one = seconds({irtemp, "stats", dir.string(), "--quiet"}, 3, &peak) / 3;
  std::string loop = "for f in";
  for (int i = 0; i < loopFiles && i < files; ++i) loop += " " + paths[static_cast<size_t>(i)];
  loop += "; do \"" + irtemp + "\" stats \"$f\"; done";
  const double shell = seconds({"/bin/sh", "-c", loop}, 1);
  const double onePerFile = one / files;
  const double shellPerFile = shell / std::min(loopFiles, files);
  std::printf("one process, %d different files, all processors: %.3f s, %.0f files/s, peak memory %.1f MiB\n", files, one,
              1 / onePerFile, peak / 1024.0);
  std::printf("shell loop, one process per file (%d files): %.0f files/s\n", std::min(loopFiles, files),
              1 / shellPerFile);
  std::printf("one process against the shell loop: %.1f times as fast per file\n", shellPerFile / onePerFile);

  // 3. The same number of hard links to the first picture: what the figure
  // would be if every file were the same (its frame's values repeat, so
  // less work), for comparison.
  const fs::path same = dir / ".same";
  fs::create_directories(same);
  for (int i = 0; i < files; ++i) fs::create_hard_link(sample, same / (std::to_string(i) + ".jpg"));
  run({irtemp, "stats", same.string(), "--quiet"});
  const double links = seconds({irtemp, "stats", same.string(), "--quiet"}, 3) / 3;
  fs::remove_all(same);
  std::printf("for comparison, %d hard links to one of them: %.0f files/s (the survey takes %.2f times as long)\n",
              files, files / links, one / links);
  return 0;
}
