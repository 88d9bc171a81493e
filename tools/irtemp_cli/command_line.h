#pragma once

// The command line of the tool: the commands, how a command ends with an
// error, the parsing of numbers and pixels, and the measurement and frame
// options that the measuring commands share.

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <irtemp/irtemp.hpp>

#include "irtemp_cli/reporting.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace irtemp::cli {

// Exit codes of the tool.
constexpr int EXIT_OK = 0;
// The file cannot be used or written: missing, unreadable, not radiometric,
// damaged, or an output that cannot be written.
constexpr int EXIT_FILE_ERROR = 1;
// The command line is wrong: an unknown option, a value that cannot be
// parsed or that the library refuses, a pixel outside the frame.
constexpr int EXIT_USAGE_ERROR = 2;

// Ends a command: main prints the message as one line on standard error and
// exits with the code.
class CliError : public std::runtime_error {
 public:
  CliError(int exitCode, const std::string& message) : std::runtime_error(message), m_exitCode(exitCode) {}
  int exitCode() const { return m_exitCode; }

 private:
  int m_exitCode;
};

[[noreturn]] inline void failUsage(const std::string& message) { throw CliError(EXIT_USAGE_ERROR, message); }
[[noreturn]] inline void failFile(const std::string& message) { throw CliError(EXIT_FILE_ERROR, message); }

// What every command gets from the options in front of it.
struct RunContext {
  // --trace: the library's trace lines go to standard error, each file's in
  // front of its report.
  bool trace = false;
};

// The sink of a file's trace lines under --trace: appends them to err
// (which must outlive the file object); nullptr without --trace.
TraceSink traceInto(const RunContext& context, std::string& err);

// One subcommand of the tool: its options are registered on the parent
// application, and run() does the work once the command line has been
// parsed. run() returns the exit code or throws CliError.
class Command {
 public:
  virtual ~Command() = default;
  // True when the command line chose this command.
  bool chosen() const;
  virtual int run(const RunContext& context) = 0;

 protected:
  CLI::App* m_app = nullptr;
};

std::unique_ptr<Command> addInfoCommand(CLI::App& parent);
std::unique_ptr<Command> addSpotCommand(CLI::App& parent);
std::unique_ptr<Command> addStatsCommand(CLI::App& parent);
std::unique_ptr<Command> addProfileCommand(CLI::App& parent);
std::unique_ptr<Command> addExportCommand(CLI::App& parent);
std::unique_ptr<Command> addSaveasCommand(CLI::App& parent);
std::unique_ptr<Command> addReportCommand(CLI::App& parent);

// Throws CliError (usage error) unless pixel (x, y) lies inside the frame.
void requirePixelInFrame(long long x, long long y);

// --emissivity, --ambient, --humidity, --reflected, --distance, --offset of
// the commands that measure, as the text given; indexed like
// PARAMETER_ORDER.
struct MeasurementOptions {
  std::array<std::string, 6> text;
  std::array<CLI::Option*, 6> option{};

  bool given(size_t i) const;
  bool anyGiven() const;
};

void addMeasurementOptions(CLI::App& command, MeasurementOptions& options);

// The same options on a command that takes none (info): given, they end
// the command with a usage error that says so, rather than CLI11's "not
// expected".
void addRefusedMeasurementOptions(CLI::App& command, MeasurementOptions& options);
void refuseMeasurementOptions(const std::string& command, const MeasurementOptions& options);

// The values given, read by the library's parseParameterValue; nothing for
// an option not given. A value it refuses ends the command with a usage
// error, its message behind "--".
ParameterOverrides givenOverrides(const MeasurementOptions& options);

// --frame I of the commands that measure, and --all-frames of those that
// measure every frame of a sequence in one run.
struct FrameOptions {
  std::string text;
  CLI::Option* option = nullptr;
  bool all = false;
};
// --frame I alone (withAll false) or with --all-frames.
void addFrameOptions(CLI::App& command, FrameOptions& options, bool withAll);

// What the options ask for: a whole number from 0 for --frame (checked
// against each file's frame count when it is opened), all frames, or
// neither (the file as opened: frame 0). --frame beside --all-frames is a
// usage error.
struct FrameChoice {
  std::optional<int> frame;
  bool all = false;
};
FrameChoice frameChoice(const FrameOptions& options);

// --unit C|F|K of the commands that print or export temperatures.
void addUnitOption(CLI::App& command, std::string& unit);
// The unit given (Celsius when none); a usage error for another letter.
Unit unitOption(const std::string& text);

// True when the file is measured with other values of emissivity, distance
// and offset than it stores: the calculator refused the file's three and
// keeps its defaults.
bool objectValuesReplaced(const RadiometricFile& file);

// Applies the options given to the open file by the library's rule of the
// user's values over the file's (RadiometricFile::applyOverrides): the
// values not given stay those the file measures with. A value refused ends
// the command with a usage error, the library's message; nothing is
// changed then. When the file is measured with the calculator's defaults
// of emissivity, distance or offset (it refused the file's three) and not
// all three are given, a warning that says so ("irtemp: warning: ...", a
// line) is appended to err.
void applyMeasurementOptions(RadiometricFile& file, const MeasurementOptions& options, std::string& err);

}  // namespace irtemp::cli
