#pragma once

// What the code under test prints: standard output captured or silenced at
// the descriptor (so C code and other libraries are caught too), and trace
// lines recorded from a trace output of the library.

#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

#include "platform/trace.h"

namespace irtemp::test {

// Captures everything written to standard output (file descriptor 1) from
// construction until text() or lines(), also by C code and other
// libraries. Captures may nest; the innermost one gets the text. While it
// runs it holds one descriptor besides 1 (the previous standard output),
// so that tests may count the descriptors the code under test opens.
class StdoutCapture {
 public:
  StdoutCapture();
  // Ends the capture if text() has not; what was captured is dropped.
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  // Ends the capture and returns what was written; "" once it has ended.
  std::string text();
  // text() cut behind every line feed; a last line without one is kept.
  std::vector<std::string> lines();

 private:
  int m_saved = -1;  // the previous standard output; -1 once ended
};

// Everything written to standard output while the action runs.
std::string captureStdout(const std::function<void()>& action);

// Runs the action with standard output sent to the null device.
void silenceStdout(const std::function<void()>& action);

// Splits text into lines, each with its line end; a last line without one
// is kept.
std::vector<std::string> splitLines(const std::string& text);

// A trace output that keeps the text of every line printed to it.
class TraceRecorder final : public TraceOutput {
 public:
  void print(const char* format, va_list args) override;
  std::string text;
};

}  // namespace irtemp::test
