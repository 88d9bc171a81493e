#include "platform/trace.h"

#include <cstdio>

namespace irtemp {

namespace {

class StandardOutputTrace final : public TraceOutput {
 public:
  void print(const char* format, va_list args) override { std::vfprintf(stdout, format, args); }
};

}  // namespace

void trace(TraceOutput* output, const char* format, ...) {
  if (output == nullptr) return;
  va_list args;
  va_start(args, format);
  output->print(format, args);
  va_end(args);
}

TraceOutput* standardOutputTrace() {
  // Holds no data: one object serves every caller and thread.
  static StandardOutputTrace output;
  return &output;
}

}  // namespace irtemp
