/*
 * Runs a program as a child process and measures it. The timing wraps the same run that yields the
 * peak memory, so a child that fails ends the benchmark instead of giving a figure.
 */
#include "process_runs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace irtemp::bench {

long runQuietly(const std::vector<std::string>& args, const char* who) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only descriptor 1 is redirected; the child's error messages still reach the caller's standard
  // error.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    std::fprintf(stderr, "%s: cannot start %s\n", who, argv[0]);
    std::exit(1);
  }
  int status = 0;
  struct rusage usage = {};
  // wait4 gives the usage of this child alone, where getrusage would give the largest of all
  // children waited for so far.
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s: %s failed\n", who, argv[0]);
    std::exit(1);
  }
  return usage.ru_maxrss;
}

double secondsOfRun(const std::vector<std::string>& args, const char* who) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  runQuietly(args, who);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  // Needs at least one value; 1, 2, 4, 9 gives (2 + 4) / 2 = 3.
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace irtemp::bench
