#include "support/capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace irtemp::test {

namespace {

// Standard output redirected to a descriptor until the end of the scope.
class Redirect {
 public:
  explicit Redirect(int target) {
    std::fflush(stdout);
    m_saved = dup(1);
    if (m_saved < 0 || dup2(target, 1) < 0) throw std::runtime_error("cannot redirect standard output");
  }
  ~Redirect() {
    std::fflush(stdout);
    dup2(m_saved, 1);
    close(m_saved);
  }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  int m_saved = -1;
};

}  // namespace

std::string captureStdout(const std::function<void()>& action) {
  std::FILE* sink = std::tmpfile();
  if (sink == nullptr) throw std::runtime_error("cannot make a temporary file");
  {
    Redirect redirect(fileno(sink));
    action();
  }
  std::string text;
  std::rewind(sink);
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, sink)) > 0) text.append(buffer, got);
  std::fclose(sink);
  return text;
}

void silenceStdout(const std::function<void()>& action) {
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) throw std::runtime_error("cannot open /dev/null");
  {
    Redirect redirect(null);
    action();
  }
  close(null);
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
