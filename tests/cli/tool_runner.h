#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace irtemp::test {

// How one run of a program ended.
struct ToolRun {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out;    // standard output
  std::string err;    // standard error
};

// Runs the irtemp program under test with these arguments (no shell), in
// the directory workDir, and collects its output.
ToolRun runTool(const std::vector<std::string>& args, const std::string& workDir = ".");

// Runs any program (argv[0] a path or a name looked up on PATH).
ToolRun runProgram(const std::vector<std::string>& argv, const std::string& workDir = ".");

// Runs the irtemp program with a standard output that fails every write:
// /dev/full (as a full disk), or closed.
enum class FailingOutput { Full, Closed };
ToolRun runToolWithFailingOutput(const std::vector<std::string>& args, FailingOutput output);

// Runs the irtemp program with its standard error on a terminal (a
// pseudo-terminal whose output is collected into err); standard output
// goes to a file as with runTool.
ToolRun runToolOnTerminal(const std::vector<std::string>& args);

// The irtemp program started and not waited for: its output goes to
// files, collected by wait().
class StartedTool {
 public:
  explicit StartedTool(const std::vector<std::string>& args);
  ~StartedTool();
  StartedTool(const StartedTool&) = delete;
  StartedTool& operator=(const StartedTool&) = delete;

  pid_t pid() const { return m_pid; }
  ToolRun wait();

 private:
  pid_t m_pid = -1;
  std::string m_outPath;
  std::string m_errPath;
};

}  // namespace irtemp::test
