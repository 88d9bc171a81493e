#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

#include "platform/trace.h"

namespace irtemp::test {

// Everything written to standard output (file descriptor 1) while the
// action runs, also by C code and other libraries.
std::string captureStdout(const std::function<void()>& action);

// Runs the action with standard output sent to /dev/null.
void silenceStdout(const std::function<void()>& action);

// Splits text into lines, each with its line end.
std::vector<std::string> splitLines(const std::string& text);

// A trace output that keeps the text of every line printed to it.
class TraceRecorder final : public TraceOutput {
 public:
  void print(const char* format, va_list args) override;
  std::string text;
};

}  // namespace irtemp::test
