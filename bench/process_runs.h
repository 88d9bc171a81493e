// process_runs: what the whole-process benchmarks share (cli_speed,
// cli_frames_speed): a program run with its standard output on /dev/null,
// and the median of a list of figures.
#pragma once

#include <string>
#include <vector>

namespace irtemp::bench {

// Runs args (a program found on PATH when its name has no slash) with
// standard output on /dev/null and waits for it; ends this process with a
// message naming who asks when the program cannot start or fails. The
// program's peak memory in KiB.
long runQuietly(const std::vector<std::string>& args, const char* who);

// The wall-clock seconds of one such run.
double secondsOfRun(const std::vector<std::string>& args, const char* who);

// The median (of an even count, the mean of the two middle values).
double median(std::vector<double> values);

}  // namespace irtemp::bench
