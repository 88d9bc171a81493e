#include "tool_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace irtemp::test {

namespace {

// The output goes to files rather than pipes, so that a large output can
// never block the program while the test waits for it to end.
struct CaptureFile {
  std::string path = (std::filesystem::temp_directory_path() / "irtemp_cli_test_XXXXXX").string();
  int fd = mkstemp(path.data());
  ~CaptureFile() {
    if (fd >= 0) close(fd);
    unlink(path.c_str());
  }
  std::string text() const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
};

}  // namespace

ToolRun runTool(const std::vector<std::string>& args, const std::string& workDir) {
  std::vector<std::string> argv = {IRTEMP_CLI_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);

  const CaptureFile out;
  const CaptureFile err;
  ToolRun run;
  if (out.fd < 0 || err.fd < 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    if (dup2(out.fd, 1) < 0 || dup2(err.fd, 2) < 0 || chdir(workDir.c_str()) != 0) _exit(127);
    execv(raw[0], raw.data());
    _exit(127);
  }
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = out.text();
  run.err = err.text();
  return run;
}

}  // namespace irtemp::test
