/*
 * Redirects standard output by swapping file descriptor 1 and keeps a duplicate of the old one to
 * put back. redirectStdout and restoreStdout do this for silenceStdout; StdoutCapture makes its
 * own switch to a temporary file and reads that back when text() ends it. The stdio buffer is
 * flushed at the switches, since it belongs to stdout and not to the descriptor. Trace lines are
 * recorded separately, without touching the descriptor.
 */
#include "support/capture.h"

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <stdexcept>

namespace irtemp::test {

namespace {

#if defined(_WIN32)
const char NULL_DEVICE[] = "NUL";
#else
const char NULL_DEVICE[] = "/dev/null";
#endif

// Standard output sent to the descriptor target; returns the descriptor
// that holds the previous standard output.
int redirectStdout(int target) {
  std::fflush(stdout);
  const int saved = dup(1);
  if (saved < 0) throw std::runtime_error("cannot keep standard output");
  if (dup2(target, 1) < 0) {
    close(saved);
    throw std::runtime_error("cannot redirect standard output");
  }
  return saved;
}

void restoreStdout(int saved) {
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
}

}  // namespace

StdoutCapture::StdoutCapture() {
  std::fflush(stdout);
  m_saved = dup(1);
  if (m_saved < 0) throw std::runtime_error("cannot keep standard output");
  // The temporary file (already without a name) stays open only as
  // standard output.
  std::FILE* sink = std::tmpfile();
  if (sink == nullptr || dup2(fileno(sink), 1) < 0) {
    if (sink != nullptr) std::fclose(sink);
    // The destructor does not run when the constructor throws, so the duplicate is closed here.
    close(m_saved);
    throw std::runtime_error("cannot send standard output to a temporary file");
  }
  std::fclose(sink);
}

StdoutCapture::~StdoutCapture() {
  if (m_saved >= 0) restoreStdout(m_saved);
}

std::string StdoutCapture::text() {
  if (m_saved < 0) return {};
  std::fflush(stdout);
  // Descriptor 1 is the last one on the temporary file; without this duplicate restoreStdout would
  // close the file before it is read.
  const int sink = dup(1);
  restoreStdout(m_saved);
  m_saved = -1;
  if (sink < 0) throw std::runtime_error("cannot read the captured output");
  std::string text;
  // The duplicate shares its position with the writes and so stands behind them.
  lseek(sink, 0, SEEK_SET);
  char buffer[4096];
  int got;
  while ((got = static_cast<int>(read(sink, buffer, sizeof buffer))) > 0) text.append(buffer, static_cast<size_t>(got));
  close(sink);
  return text;
}

std::vector<std::string> StdoutCapture::lines() { return splitLines(text()); }

std::string captureStdout(const std::function<void()>& action) {
  StdoutCapture capture;
  action();
  return capture.text();
}

void silenceStdout(const std::function<void()>& action) {
  const int null = open(NULL_DEVICE, O_WRONLY);
  if (null < 0) throw std::runtime_error("cannot open the null device");
  const int saved = redirectStdout(null);
  close(null);
  // Restores standard output even when the action throws.
  struct Restore {
    int saved;
    ~Restore() { restoreStdout(saved); }
  } restore{saved};
  action();
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = (end == std::string::npos) ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

void TraceRecorder::print(const char* format, va_list args) {
  va_list copy;
  // The first pass measures and uses up its list; the second needs args untouched. line has one
  // more character for the terminating null, cut off again at the end.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return;
  std::string line(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(&line[0], line.size(), format, args);
  line.resize(static_cast<size_t>(length));
  text += line;
}

}  // namespace irtemp::test
