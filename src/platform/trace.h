#pragma once

// The library's trace lines: fixed printf-format texts without level, time
// stamp or prefix. They go to a TraceOutput that the owner of a calculator
// chooses: the C exports print them on standard output, the C++ API hands
// them to the caller's sink, and with no output at all nothing is formatted.

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <new>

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

// Formats one line and hands it whole to deliver(const char* text, size_t
// length): on the stack when it fits there, otherwise formatted again into
// memory of its length. A line the C library cannot format is dropped.
// Returns false only when the memory for a long line could not be had (the
// line is then not delivered); args is left for the caller's va_end.
template <typename Deliver>
bool formatTraceLine(const char* format, va_list args, Deliver&& deliver) {
  char line[512];
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(line, sizeof line, format, copy);
  va_end(copy);
  if (length < 0) return true;
  const size_t size = static_cast<size_t>(length);
  if (size < sizeof line) {
    deliver(static_cast<const char*>(line), size);
    return true;
  }
  std::unique_ptr<char[]> longLine(new (std::nothrow) char[size + 1]);
  if (!longLine) return false;
  std::vsnprintf(longLine.get(), size + 1, format, args);
  deliver(static_cast<const char*>(longLine.get()), size);
  return true;
}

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
