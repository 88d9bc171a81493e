#include "platform/trace.h"

#include <cstdio>

namespace irtemp {

namespace {

class StandardOutputTrace final : public TraceOutput {
 public:
  // The line is formatted first and handed to the stream in one write,
  // which the C library performs under the stream's lock: lines printed by
  // several threads at once come out whole, one after the other.
  void print(const char* format, va_list args) override {
    // Without the memory for a long line, the line is dropped.
    static_cast<void>(formatTraceLine(format, args, [](const char* text, size_t length) {
      std::fwrite(text, 1, length, stdout);
    }));
  }
};

}  // namespace

void trace(TraceOutput* output, const char* format, ...) {
  if (output == nullptr) return;
  va_list args;
  va_start(args, format);
  output->print(format, args);
  va_end(args);
}

void DeferredTrace::print(const char* format, va_list args) {
  const size_t room = CAPACITY - m_length;
  const int length = std::vsnprintf(m_text + m_length, room, format, args);
  if (length < 0 || static_cast<size_t>(length) >= room) {
    m_text[m_length] = '\0';  // the line that does not fit is dropped whole
    return;
  }
  m_length += static_cast<size_t>(length);
}

void DeferredTrace::printTo(TraceOutput* output) {
  if (m_length > 0) trace(output, "%s", m_text);
  m_length = 0;
  m_text[0] = '\0';
}

TraceOutput* standardOutputTrace() {
  // Holds no data: one object serves every caller and thread.
  static StandardOutputTrace output;
  return &output;
}

}  // namespace irtemp
