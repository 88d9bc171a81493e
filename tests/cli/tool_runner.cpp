/*
 * Runs programs as child processes and returns their exit code and output as strings. Each run
 * forks; the child puts its standard streams on temporary files, a terminal or a failing device
 * and then execs, while the parent waits for it and reads the files afterwards. Only the terminal
 * run reads before it waits. A run that could not be set up keeps the exit code -1, and a child
 * that fails before or at exec ends with 127.
 */
#include "tool_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace irtemp::test {

namespace {

std::string tempName() { return (std::filesystem::temp_directory_path() / "irtemp_cli_test_XXXXXX").string(); }

std::string textOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The output goes to files rather than pipes, so that a large output can
// never block the program while the test waits for it to end.
struct CaptureFile {
  // The path must stay declared before the descriptor: members are initialised in that order, and
  // mkstemp writes the final name into this string.
  std::string path = tempName();
  int fd = mkstemp(path.data());
  ~CaptureFile() {
    if (fd >= 0) close(fd);
    unlink(path.c_str());
  }
  // Reading through the path starts at the beginning of the file, whereas the descriptor shares
  // its offset with the child that wrote.
  std::string text() const { return textOf(path); }
};

std::vector<std::string> toolArgv(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {IRTEMP_CLI_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

[[noreturn]] void execute(std::vector<std::string> argv) {
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  execvp(raw[0], raw.data());
  // _exit skips the exit handlers and stdio buffers copied from the test process, which would
  // otherwise run and be written twice.
  _exit(127);
}

int exitCodeOf(pid_t pid) {
  int status = 0;
  // The check on pid matters after a failed fork: waitpid(-1) would wait for any child.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

}  // namespace

ToolRun runProgram(const std::vector<std::string>& argv, const std::string& workDir) {
  const CaptureFile out;
  const CaptureFile err;
  ToolRun run;
  if (out.fd < 0 || err.fd < 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    // The directory changes before exec, so a relative program path with a slash is looked up from
    // workDir.
    if (dup2(out.fd, 1) < 0 || dup2(err.fd, 2) < 0 || chdir(workDir.c_str()) != 0) _exit(127);
    execute(argv);
  }
  run.exitCode = exitCodeOf(pid);
  run.out = out.text();
  run.err = err.text();
  return run;
}

ToolRun runTool(const std::vector<std::string>& args, const std::string& workDir) {
  return runProgram(toolArgv(args), workDir);
}

ToolRun runToolWithFailingOutput(const std::vector<std::string>& args, FailingOutput output) {
  const CaptureFile err;
  ToolRun run;
  if (err.fd < 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    if (dup2(err.fd, 2) < 0) _exit(127);
    if (output == FailingOutput::Closed) {
      close(1);
    } else {
      const int full = open("/dev/full", O_WRONLY);
      if (full < 0 || dup2(full, 1) < 0) _exit(127);
    }
    execute(toolArgv(args));
  }
  run.exitCode = exitCodeOf(pid);
  run.err = err.text();
  return run;
}

ToolRun runToolOnTerminal(const std::vector<std::string>& args) {
  const CaptureFile out;
  ToolRun run;
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    // Standard error stays on the terminal; standard input and output do not.
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull < 0 || dup2(devNull, 0) < 0 || dup2(out.fd, 1) < 0) _exit(127);
    execute(toolArgv(args));
  }
  if (pid < 0) return run;
  // Read the terminal until the program has closed it.
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    // On Linux the read fails with EIO once the terminal's last user has closed it, so an error is
    // the normal end here. Waiting for the child first could hang, as it blocks when the
    // terminal's buffer is full.
    if (n <= 0) break;
    run.err.append(buffer, static_cast<size_t>(n));
  }
  close(terminal);
  run.exitCode = exitCodeOf(pid);
  run.out = out.text();
  return run;
}

StartedTool::StartedTool(const std::vector<std::string>& args) : m_outPath(tempName()), m_errPath(tempName()) {
  const int out = mkstemp(m_outPath.data());
  const int err = mkstemp(m_errPath.data());
  if (out < 0 || err < 0) return;
  m_pid = fork();
  if (m_pid == 0) {
    if (dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    execute(toolArgv(args));
  }
  close(out);
  close(err);
}

StartedTool::~StartedTool() {
  // Does not kill a program still running, but blocks until it ends.
  if (m_pid > 0) exitCodeOf(m_pid);
  unlink(m_outPath.c_str());
  unlink(m_errPath.c_str());
}

ToolRun StartedTool::wait() {
  ToolRun run;
  run.exitCode = exitCodeOf(m_pid);
  // Keeps the destructor from waiting again for a process id that the system may have given to
  // another process.
  m_pid = -1;
  run.out = textOf(m_outPath);
  run.err = textOf(m_errPath);
  return run;
}

}  // namespace irtemp::test
