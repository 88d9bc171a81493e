/*
 * Runs a measuring callback over one frame or all frames of a file. For all frames, workers draw
 * frame numbers from a shared counter, make each frame under a lock and measure it outside the
 * lock. Traces, warnings and exceptions go into per-slot places, which are merged in frame order
 * once the workers are done.
 */
#include "irtemp_cli/frames.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "irtemp_cli/input.h"

namespace irtemp::cli {

namespace {

// Appends the lines of text that are not among those given.
void appendNewLines(const std::string& text, std::vector<std::string>& given, std::string& err) {
  // Each line keeps its newline and is compared with it, so a last line without one differs from
  // the same text with one.
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(at, end - at);
    at = end;
    if (std::find(given.begin(), given.end(), line) != given.end()) continue;
    err += line;
    given.push_back(std::move(line));
  }
}

}  // namespace

int framesToMeasure(const RadiometricFile& file, const FrameChoice& choice) {
  return choice.all ? file.frameCount() : 1;
}

void measureFrames(RadiometricFile& file, const FrameChoice& choice, int threads, const TraceSink& trace,
                   std::string& err,
                   const std::function<void(RadiometricFile& frame, int slot, std::string& warnings)>& measure) {
  if (!choice.all) {
    // The file's own sink goes on writing into err.
    std::string warnings;
    if (!choice.frame) {
      measure(file, 0, warnings);
    } else {
      RadiometricFile one = selectFrame(std::move(file), choice.frame);
      measure(one, 0, warnings);
      // The caller's file is replaced by the selected frame, and what it reads from file
      // afterwards concerns that frame.
      file = std::move(one);
    }
    err += warnings;
    return;
  }

  const int count = file.frameCount();
  // Sized before the threads start: each worker writes only its own slot's elements, which
  // therefore need no lock.
  std::vector<std::string> traces(static_cast<size_t>(count));
  std::vector<std::string> warnings(static_cast<size_t>(count));
  std::vector<std::exception_ptr> failures(static_cast<size_t>(count));
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  // The file makes one frame at a time; a frame, once made, is its
  // worker's alone.
  std::mutex making;
  const auto work = [&] {
    for (;;) {
      // Tested before a number is drawn, not after. Numbers are handed out in ascending order and
      // a drawn frame is always run, so the frames before a failing one all finish and the first
      // failure in order is known.
      if (failed.load()) return;
      const int i = next.fetch_add(1);
      if (i >= count) return;
      const size_t slot = static_cast<size_t>(i);
      try {
        Result<RadiometricFile> frame = [&] {
          // Setting the sink and making the frame share one lock; otherwise a frame could take
          // over another slot's sink.
          const std::lock_guard<std::mutex> lock(making);
          // The frame takes over the file's sink: this frame's own.
          if (trace) file.setTraceSink([&traces, slot](const std::string& text) { traces[slot] += text; });
          return file.frame(i);
        }();
        if (!frame) failFile(frame.error().message);
        measure(*frame, i, warnings[slot]);
      } catch (...) {
        // An exception leaving a thread's function would end the program, so it is kept for the
        // calling thread.
        failures[slot] = std::current_exception();
        failed.store(true);
      }
    }
  };
  // 8 threads for 3 frames give 3 workers; a count of 0 still gives one, which finds nothing to
  // do.
  const int workers = std::max(1, std::min(threads, count));
  if (workers == 1) {
    work();
  } else {
    std::vector<std::thread> pool;
    for (int t = 0; t < workers; ++t) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
  }
  if (trace) file.setTraceSink(trace);
  std::vector<std::string> given;
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    // Output comes before the rethrow, so the failing frame's own traces and warnings are still
    // given; those of later frames are dropped.
    err += traces[i];
    appendNewLines(warnings[i], given, err);
    if (failures[i]) std::rethrow_exception(failures[i]);
  }
}

}  // namespace irtemp::cli
