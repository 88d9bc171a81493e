/*
 * Runs one work function over a list of input files, on the calling thread or on a pool, and hands
 * the finished reports to a single printer in input order. Workers fill a FileReport each and
 * never print; the calling thread alone drives Printer and Progress, which therefore need no lock.
 * A signal sets one atomic flag, which the loops look at between files and the work can look at
 * through interruptRequested. Once the loop ends, the remaining files get their table rows, the
 * summary is written and the exit code is chosen.
 */
#include "irtemp_cli/batch.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <cstdlib>
#include <mutex>
#include <algorithm>
#include <thread>

#include "irtemp_cli/command_line.h"
#include "irtemp_cli/output.h"

namespace irtemp::cli {

// The options are bound by reference and filled when the command line is parsed, so the
// BatchOptions object must live until then. The text of --jobs stays a string here; jobCount
// checks it.
void addBatchOptions(CLI::App& command, BatchOptions& options, const std::string& what) {
  command.add_option("FILE", options.files, what + "; a directory stands for its .jpg and .jpeg files")
      ->required();
  command.add_flag("-r,--recursive", options.recursive, "take the pictures of subdirectories too");
  command.add_option("--jobs", options.jobs, "measure on N threads (default: all processors)")->type_name("N");
  command.add_flag("--quiet", options.quiet, "no progress bar");
}

namespace {

constexpr int MAX_JOBS = 1024;

// Counts the processors in this process's affinity mask: pinned to 2 of 16, it gets 2. If the mask
// cannot be read, the hardware count is used, and 1 when that is unknown (0).
int processorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

// Set from the signal handler; a lock-free atomic may be touched there.
std::atomic<bool> g_interrupted{false};
// A lock taken in a handler could wait forever for the very thread that the signal interrupted.
static_assert(std::atomic<bool>::is_always_lock_free, "the interrupt flag is set from a signal handler");

extern "C" void onInterrupt(int) { g_interrupted.store(true); }

// Catches SIGINT and SIGTERM while a batch runs; the old handlers come back
// at the end. System calls restart after the handler: the work under way
// finishes (or looks at the flag), nothing is cut off mid-write.
class InterruptGuard {
 public:
  InterruptGuard() {
    // The flag is cleared before the handlers go in: an interrupt of an earlier batch does not
    // stop this one, and a signal that comes right after sigaction is not wiped out.
    g_interrupted.store(false);
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &m_oldInt);
    sigaction(SIGTERM, &action, &m_oldTerm);
  }
  ~InterruptGuard() {
    sigaction(SIGINT, &m_oldInt, nullptr);
    sigaction(SIGTERM, &m_oldTerm, nullptr);
  }
  // A copy would put the old handlers back a second time, and too early.
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  struct sigaction m_oldInt = {};
  struct sigaction m_oldTerm = {};
};

void writeAll(FILE* stream, const std::string& text) {
  if (stream == stdout) {
    putStandardOutput(text.data(), text.size());
  } else if (!text.empty()) {
    std::fwrite(text.data(), 1, text.size(), stream);
  }
}

// Two spaces go in front of the text and after each line end, so "{\n}" becomes "  {\n  }". JSON
// escapes line ends inside strings, so the values of a report stay unchanged.
std::string indented(const std::string& text) {
  std::string out = "  ";
  for (char c : text) {
    out += c;
    if (c == '\n') out += "  ";
  }
  return out;
}

// The progress bar on standard error: files done, files per second, time
// left; drawn over itself, at most ten times a second.
class Progress {
 public:
  Progress(size_t total, bool shown) : m_total(total), m_shown(shown), m_start(Clock::now()) {}

  // Without a bar to show, nothing is drawn and m_drawn stays false, which makes clear do nothing
  // as well.
  void update(size_t done, bool force = false) {
    if (!m_shown) return;
    const Clock::time_point now = Clock::now();
    if (!force && now - m_lastDraw < std::chrono::milliseconds(100)) return;
    m_lastDraw = now;
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    // An average since the bar was constructed, not the speed of the moment.
    const double rate = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
    constexpr size_t BAR = 24;
    // Whole-number division: 10 of 40 files fill 10 * 24 / 40 = 6 places and leave 18 dots. done
    // must not exceed the total, or BAR - filled would wrap around. An empty batch shows a full
    // bar instead of dividing by zero.
    const size_t filled = m_total == 0 ? BAR : done * BAR / m_total;
    std::string line = "\r[" + std::string(filled, '#') + std::string(BAR - filled, '.') + "] " +
                       std::to_string(done) + "/" + std::to_string(m_total) + " files";
    char figures[96];
    if (rate > 0.0) {
      // With 30 files left at 4 files/s, 7.5 seconds round to 8 and print as 0:08.
      const long left = std::lround(static_cast<double>(m_total - done) / rate);
      std::snprintf(figures, sizeof figures, ", %.0f files/s, %ld:%02ld left", rate, left / 60, left % 60);
      line += figures;
    }
    // Erases to the end of the line, since a shorter line would leave the tail of the longer one
    // before it.
    line += "\x1b[K";
    writeAll(stderr, line);
    m_drawn = true;
  }

  // Takes the bar off the screen, so that a line can be printed in its
  // place; the next update draws it again.
  void clear() {
    // Resetting the time of the last drawing below lets the next update draw at once instead of
    // waiting out the interval.
    if (!m_drawn) return;
    writeAll(stderr, "\r\x1b[K");
    m_drawn = false;
    m_lastDraw = {};
  }

 private:
  using Clock = std::chrono::steady_clock;
  size_t m_total;
  bool m_shown;
  bool m_drawn = false;
  Clock::time_point m_start;
  Clock::time_point m_lastDraw{};
};

// Prints the reports in order and keeps the counts and the summary rows.
class Printer {
 public:
  Printer(const InputList& inputs, ReportStyle style, const SummaryTable& summary, Progress& progress)
      : m_inputs(inputs), m_style(style), m_summary(summary), m_progress(progress) {
    // The bracket goes out on construction, so each run has to end with finish, which closes the
    // array.
    if (m_style == ReportStyle::JsonArray) writeAll(stdout, "[");
    if (!m_summary.path.empty()) {
      m_table = "file,status";
      for (const std::string& c : m_summary.columns) m_table += "," + csvCell(c);
      m_table += "\n";
    }
  }

  // To be called with rising indices from one thread: the separators and the table rows follow the
  // order of the calls.
  void emit(size_t index, FileReport& report, const std::string& error) {
    const InputFile& input = m_inputs.files[index];
    if (!report.err.empty()) {
      m_progress.clear();
      // Report text still buffered in std::cout goes out first, so that the error text does not
      // overtake it on a shared terminal.
      std::cout.flush();
      writeAll(stderr, report.err);
    }
    // An interrupted file keeps its error text and gets a table row, but its report is dropped and
    // it does not count as done.
    if (report.interrupted) {
      addRow(input, "interrupted", {});
      return;
    }
    // Failed files count as done too; m_failed is a part of m_done.
    ++m_done;
    if (report.failed) ++m_failed;
    // Holds the code of the latest failure; finishBatch uses it when the inputs are not several.
    if (report.failed) m_exitCode = report.exitCode;
    switch (m_style) {
      case ReportStyle::Text:
        if (!report.out.empty()) {
          // The separator goes in front of each report but the first, and m_printed counts
          // non-empty reports alone, so a file without output leaves no stray blank line.
          if (m_printed++ > 0) writeAll(stdout, "\n");
          writeAll(stdout, report.out);
        }
        break;
      case ReportStyle::JsonArray:
        if (!report.out.empty()) {
          writeAll(stdout, m_printed++ > 0 ? ",\n" : "\n");
          writeAll(stdout, indented(report.out));
        }
        break;
      case ReportStyle::Raw:
        writeAll(stdout, report.out);
        break;
    }
    addRow(input, report.failed ? error : "ok", report.summary);
  }

  // The rows of the files that were never started.
  void finish(size_t emitted) {
    for (size_t i = emitted; i < m_inputs.files.size(); ++i) addRow(m_inputs.files[i], "interrupted", {});
    // With no element printed, the opening bracket is still alone on its line and the output
    // becomes "[]".
    if (m_style == ReportStyle::JsonArray) writeAll(stdout, m_printed > 0 ? "\n]\n" : "]\n");
    std::cout.flush();
  }

  size_t done() const { return m_done; }
  size_t failed() const { return m_failed; }
  int exitCode() const { return m_exitCode; }
  const std::string& table() const { return m_table; }

 private:
  void addRow(const InputFile& input, const std::string& status, const std::vector<std::vector<std::string>>& rows) {
    if (m_summary.path.empty()) return;
    static const std::vector<std::string> NO_CELLS;
    // At least one row is written: a file with three rows of cells gives three lines with the same
    // file and status, a file with none gives one line with empty cells.
    for (size_t r = 0; r < std::max<size_t>(rows.size(), 1); ++r) {
      const std::vector<std::string>& cells = r < rows.size() ? rows[r] : NO_CELLS;
      m_table += csvCell(input.path) + "," + csvCell(status);
      // The loop runs over the columns, not the cells, so each line has the width of the header.
      // With three columns and the single cell 21.5, the line is a.jpg,ok,21.5,, and surplus cells
      // are left out.
      for (size_t i = 0; i < m_summary.columns.size(); ++i) {
        m_table += "," + (i < cells.size() ? csvCell(cells[i]) : "");
      }
      m_table += "\n";
    }
  }

  // The inputs, the summary and the progress bar are held by reference and must outlive the
  // printer.
  const InputList& m_inputs;
  ReportStyle m_style;
  const SummaryTable& m_summary;
  Progress& m_progress;
  std::string m_table;
  size_t m_printed = 0;
  size_t m_done = 0;
  size_t m_failed = 0;
  int m_exitCode = EXIT_OK;
};

// The work on one file with its failure turned into the report's.
void workOn(const InputFile& input, const FileWork& work, ReportStyle style, FileReport& report,
            std::string& error) {
  // Throws away whatever the work had put into the report and the summary before it failed, but
  // keeps its earlier error text and adds the failure line after it. In a JSON array the failed
  // file still gets an element.
  const auto fail = [&](int code, const std::string& message) {
    report.failed = true;
    report.exitCode = code;
    report.err += "irtemp: " + message + "\n";
    report.summary.clear();
    error = message;
    report.out = style == ReportStyle::JsonArray ? nlohmann::json{{"file", input.path}, {"error", message}}.dump(2)
                                                 : std::string();
  };
  // An input that already carries an error fails here without the work being called.
  if (!input.error.empty()) {
    fail(EXIT_FILE_ERROR, input.error);
    return;
  }
  // Exceptions stop here because one that left a worker thread would end the whole process.
  // CliError is itself a std::exception, so it has to be caught first to keep its own exit code.
  try {
    work(input, report);
  } catch (const CliError& e) {
    fail(e.exitCode(), e.what());
  } catch (const std::exception& e) {
    fail(EXIT_FILE_ERROR, e.what());
  }
}

}  // namespace

int jobCount(const BatchOptions& options) {
  if (options.jobs.empty()) return processorCount();
  long long n = 0;
  if (!parseWholeNumber(options.jobs, n) || n < 1 || n > MAX_JOBS) {
    failUsage("--jobs " + options.jobs + ": give a whole number from 1 to " + std::to_string(MAX_JOBS));
  }
  return static_cast<int>(n);
}

InputList collectInputs(const BatchOptions& options) {
  std::vector<std::string> warnings;
  InputList inputs = expandInputs(options.files, options.recursive, warnings);
  // With no file left, the warnings become the text of the error, joined by semicolons, and are
  // not printed one by one as well.
  if (inputs.files.empty()) {
    std::string message;
    for (const std::string& w : warnings) message += (message.empty() ? "" : "; ") + w;
    failUsage(message.empty() ? "no file to work on" : message);
  }
  for (const std::string& w : warnings) std::fprintf(stderr, "irtemp: warning: %s\n", w.c_str());
  return inputs;
}

std::string csvRow(const std::vector<std::string>& cells) {
  std::string row;
  for (size_t i = 0; i < cells.size(); ++i) row += (i > 0 ? "," : "") + csvCell(cells[i]);
  return row + "\n";
}

// Quotes inside the cell are doubled: a"b,c becomes "a""b,c". Text without special characters
// comes back as it is.
std::string csvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// Stays true after an interrupted batch has ended, until the next InterruptGuard clears it.
bool interruptRequested() { return g_interrupted.load(); }

namespace {

// The files one after another on this thread; the count of files emitted.
size_t runInTurn(const InputList& inputs, const FileWork& work, ReportStyle style, Printer& printer,
                 Progress& progress) {
  size_t emitted = 0;
  // The flag is checked before each file, so a file under way is still emitted and counted; the
  // index where the loop stops is the first file never started.
  for (; emitted < inputs.files.size() && !interruptRequested(); ++emitted) {
    FileReport report;
    std::string error;
    workOn(inputs.files[emitted], work, style, report, error);
    printer.emit(emitted, report, error);
    progress.update(emitted + 1);
  }
  return emitted;
}

// The files on jobs threads, their reports printed in input order; the
// count of files emitted.
size_t runOnThreads(const InputList& inputs, int jobs, const FileWork& work, ReportStyle style, Printer& printer,
                    Progress& progress) {
  const size_t count = inputs.files.size();
  size_t emitted = 0;
  // A ring of finished reports: a file is started only when its report
  // has a place, so that memory stays flat however many files there are
  // and however slow one of them is.
  const size_t window = static_cast<size_t>(jobs) * 4;
  struct Slot {
    FileReport report;
    std::string error;
    bool done = false;
  };
  std::vector<Slot> ring(window);
  std::mutex mutex;
  std::condition_variable slotFree;
  std::condition_variable slotDone;
  size_t next = 0;
  bool stopping = false;
  const auto worker = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      // At most window files lie between emitted and next, so no two of them share a slot. With 2
      // jobs the window is 8: while file 3 waits to be printed, file 10 may start, but file 11 may
      // not, as 11 % 8 is slot 3 again.
      slotFree.wait(lock, [&] { return stopping || next >= count || next < emitted + window; });
      if (stopping || next >= count) return;
      const size_t i = next++;
      // The work runs without the lock, on a report of its own; the lock is held just to take an
      // index and to hand in the result.
      lock.unlock();
      FileReport report;
      std::string error;
      workOn(inputs.files[i], work, style, report, error);
      lock.lock();
      Slot& slot = ring[i % window];
      slot.report = std::move(report);
      slot.error = std::move(error);
      slot.done = true;
      // One wake-up is enough, since the calling thread alone waits on slotDone.
      slotDone.notify_one();
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < jobs; ++t) threads.emplace_back(worker);
  {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      // A signal handler must not notify a condition variable, so the flag is polled here and
      // passed on to the waiting workers as stopping.
      if (!stopping && interruptRequested()) {
        stopping = true;
        slotFree.notify_all();
      }
      // Once stopping is set under the lock, no worker takes another index and next stands still.
      // The loop then goes on until the files already started, emitted up to next, have been
      // printed.
      if (emitted == count || (stopping && emitted == next)) break;
      Slot& slot = ring[emitted % window];
      if (!slot.done) {
        // The timeout bounds how long an interrupt goes unnoticed and keeps the bar's time running
        // during a slow file. The wake-up may also come from a later file, so the loop checks the
        // slot again.
        slotDone.wait_for(lock, std::chrono::milliseconds(100));
        lock.unlock();
        progress.update(emitted);
        lock.lock();
        continue;
      }
      FileReport report = std::move(slot.report);
      const std::string error = std::move(slot.error);
      // The slot must be empty, with done false, before emitted moves on: file index + window will
      // use it next, and a leftover done would print an old report.
      slot = Slot();
      const size_t index = emitted++;
      slotFree.notify_all();
      // Printing can be slow, so it happens without the lock and the workers go on; index keeps
      // the file's number for it.
      lock.unlock();
      printer.emit(index, report, error);
      progress.update(index + 1);
      lock.lock();
    }
  }
  // The workers return by themselves, as either no file is left or stopping is set. They use this
  // function's locals by reference, so they must be joined before it returns.
  for (std::thread& t : threads) t.join();
  return emitted;
}

// The summary table and the last lines; the exit code.
int finishBatch(const InputList& inputs, const SummaryTable& summary, Printer& printer, Progress& progress,
                size_t emitted) {
  const size_t count = inputs.files.size();
  // The bar goes first so that the closing lines do not land on it, and finish must run before the
  // table is read, since it adds the rows of files never started.
  progress.clear();
  printer.finish(emitted);
  // Several inputs share one general failure code, while a lone input passes on its own, such as 2
  // for a usage error.
  int exitCode = printer.failed() > 0 ? (inputs.several ? EXIT_FILE_ERROR : printer.exitCode()) : EXIT_OK;
  if (!summary.path.empty()) {
    const std::string& table = printer.table();
    try {
      writeOutput(summary.path, std::vector<uint8_t>(table.begin(), table.end()), summary.force);
    } catch (const CliError& e) {
      // A table that cannot be written fails the batch even when each file succeeded; the reports
      // are already out by then.
      std::fprintf(stderr, "irtemp: --summary: %s\n", e.what());
      exitCode = EXIT_FILE_ERROR;
    }
  }
  if (inputs.several || interruptRequested()) {
    if (interruptRequested()) {
      std::fprintf(stderr, "irtemp: interrupted: %zu of %s done\n", printer.done(), countText(count, "file").c_str());
    }
    if (printer.failed() > 0) {
      std::fprintf(stderr, "irtemp: %zu of %s failed\n", printer.failed(), countText(count, "file").c_str());
    }
  }
  // Comes last so that an interrupt overrides the codes of failed files and of the summary.
  if (interruptRequested()) exitCode = 130;
  return exitCode;
}

}  // namespace

int runBatch(const InputList& inputs, const BatchOptions& options, ReportStyle style, const SummaryTable& summary,
             const FileWork& work) {
  const size_t count = inputs.files.size();
  // No more threads than files: 8 processors and 3 files give 3 threads. The inner maximum keeps
  // the count at 1 for an empty list.
  const int jobs =
      static_cast<int>(std::min<size_t>(static_cast<size_t>(jobCount(options)), std::max<size_t>(count, 1)));
  // Constructed first and so destroyed last: the handlers stay in place until finishBatch has
  // written the summary.
  const InterruptGuard guard;
  // A bar is drawn for more than one file, and not into a redirected standard error, where its
  // control characters would end up in a log.
  Progress progress(count, count > 1 && !options.quiet && isatty(STDERR_FILENO) == 1);
  Printer printer(inputs, style, summary, progress);
  const size_t emitted = jobs <= 1 ? runInTurn(inputs, work, style, printer, progress)
                                   : runOnThreads(inputs, jobs, work, style, printer, progress);
  return finishBatch(inputs, summary, printer, progress, emitted);
}

}  // namespace irtemp::cli
