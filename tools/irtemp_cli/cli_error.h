#pragma once

#include <stdexcept>
#include <string>

namespace irtemp::cli {

// Exit codes of the tool.
constexpr int EXIT_OK = 0;
// The file cannot be used or written: missing, unreadable, not radiometric,
// damaged, or an output that cannot be written.
constexpr int EXIT_FILE_ERROR = 1;
// The command line is wrong: an unknown option, a value that cannot be
// parsed or that the calculator would refuse, a pixel outside the frame.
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

}  // namespace irtemp::cli
