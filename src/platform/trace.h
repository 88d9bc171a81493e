#pragma once

// The library's trace lines: fixed printf-format texts without level, time
// stamp or prefix. They go to a TraceOutput that the owner of a calculator
// chooses: the C exports print them on standard output, the C++ API hands
// them to the caller's sink, and with no output at all nothing is formatted.

#include <cmath>
#include <cstdarg>
#include <cstddef>

#if defined(__GNUC__)
#define IRTEMP_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define IRTEMP_PRINTF_FORMAT(fmt, args)
#endif

namespace irtemp {

class TraceOutput {
 public:
  virtual ~TraceOutput() = default;
  virtual void print(const char* format, va_list args) = 0;
};

// Prints a trace line to output; does nothing when output is null.
void trace(TraceOutput* output, const char* format, ...) IRTEMP_PRINTF_FORMAT(2, 3);

// Standard output through the C library: each line is formatted first and
// written by one call, so lines from several threads never interleave.
TraceOutput* standardOutputTrace();

// Lines held back, to be printed together later (printTo) or never. Holds
// up to CAPACITY bytes without allocating; a line that does not fit any
// more is dropped, so it suits a known, bounded set of fixed lines.
class DeferredTrace final : public TraceOutput {
 public:
  static constexpr size_t CAPACITY = 8192;
  void print(const char* format, va_list args) override;
  // Prints what was collected to output, in one piece, and forgets it.
  void printTo(TraceOutput* output);

 private:
  char m_text[CAPACITY] = {};
  size_t m_length = 0;
};

// A float handed to a trace line's %f. Not-a-number prints as "nan" on every
// platform: glibc would print the sign of a negative one, the Windows
// runtime would not.
inline double traceFloat(float value) {
  return std::isnan(value) ? static_cast<double>(std::fabs(value)) : static_cast<double>(value);
}

}  // namespace irtemp
