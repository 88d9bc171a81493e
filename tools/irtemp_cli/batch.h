#pragma once

// Many files at once: the options that every command over several files
// shares, a pool of threads that works on the files while their reports
// come out in the order of the command line, the progress bar, the summary
// table, and a clean stop on Ctrl-C.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

#include "irtemp_cli/input.h"

namespace CLI {
class App;
}  // namespace CLI

namespace irtemp::cli {

// What the work on one file gives.
struct FileReport {
  std::string out;  // for standard output: the file's report (text, a JSON object, or the bytes of -o -)
  std::string err;  // for standard error: trace lines, warnings, the failure line
  bool failed = false;
  int exitCode = 0;          // of the failure: what a single file exits with
  bool interrupted = false;  // Ctrl-C came before the file was done
  // The cells of its summary rows after file and status: one row, or one
  // per frame measured.
  std::vector<std::vector<std::string>> summary;
};

// -r, --jobs, --quiet and the files of a command over many files.
struct BatchOptions {
  std::vector<std::string> files;
  bool recursive = false;
  std::string jobs;
  bool quiet = false;
};

void addBatchOptions(CLI::App& command, BatchOptions& options, const std::string& what);

// The files of the command line (expandInputs). The warnings go to
// standard error; when no file is left at all, they end the command as a
// usage error.
InputList collectInputs(const BatchOptions& options);

// The number of threads: --jobs (a whole number from 1 to 1024) or all the
// processors this process may run on. Throws CliError (usage error).
int jobCount(const BatchOptions& options);

// How the reports are put together on standard output.
enum class ReportStyle {
  Text,       // one after another, a blank line between two
  JsonArray,  // the objects as the elements of one JSON array
  Raw,        // the bytes as they are (one input: -o -)
};

// The summary table (--summary OUT.csv): a header row, then the rows of
// each file in the order of the inputs: the file, its status ("ok", the
// error, "interrupted") and the cells of its report (one row for a file
// that failed or was never done). Written under the tool's one rule for
// outputs (output.h), checked by the command before the batch runs; on
// standard output ("-") it is all that is printed there.
struct SummaryTable {
  std::string path;                  // empty: no summary
  bool force = false;                // --force: an existing table is replaced
  std::vector<std::string> columns;  // after file and status
};

// Quotes a CSV cell when it holds a comma, a quote or a line end.
std::string csvCell(const std::string& text);
// The cells quoted and joined by commas, with a line end.
std::string csvRow(const std::vector<std::string>& cells);

// The work on one file: fills report, or throws CliError for a file that
// cannot be used (the runner turns that into the failure line, and in a
// JSON array into {"file": ..., "error": ...}). Called on several threads
// at once for different files; it must keep to its own objects.
using FileWork = std::function<void(const InputFile& input, FileReport& report)>;

// True once Ctrl-C (SIGINT) or SIGTERM has come while a batch runs. Work
// that is about to write an output looks at it first and leaves the file
// undone (report.interrupted) rather than start the write.
bool interruptRequested();

// Works on every input on the threads given and prints the reports in
// input order, each file's standard-error text in front of its report.
// A failed file does not stop the others. With several inputs a last line
// on standard error counts the failures, and the
// exit code is 1 when any file failed; with one input it is that file's
// own code. On Ctrl-C no file is started any more, the files under way are
// finished or left without output, their reports printed, a line says how
// many were done, and the exit code is 130.
int runBatch(const InputList& inputs, const BatchOptions& options, ReportStyle style, const SummaryTable& summary,
             const FileWork& work);

}  // namespace irtemp::cli
