#pragma once

#include <string>
#include <vector>

namespace irtemp::test {

// How one run of the irtemp program ended.
struct ToolRun {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out;    // standard output
  std::string err;    // standard error
};

// Runs the irtemp program under test with these arguments (no shell), in
// the directory workDir, and collects its output.
ToolRun runTool(const std::vector<std::string>& args, const std::string& workDir = ".");

}  // namespace irtemp::test
