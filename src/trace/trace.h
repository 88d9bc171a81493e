#pragma once

// The library's trace lines: fixed printf-format texts written to standard
// output, without level, time stamp or prefix. Every part of the library
// prints through here so that a program built on the library (the command
// line tool) can silence them in one place.

#if defined(__GNUC__)
#define IRTEMP_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define IRTEMP_PRINTF_FORMAT(fmt, args)
#endif

#include <cmath>

namespace irtemp {

// A float handed to a trace line's %f. Not-a-number prints as "nan" on every
// platform: glibc would print the sign of a negative one, the Windows
// runtime would not.
inline double traceFloat(float value) {
  return std::isnan(value) ? static_cast<double>(std::fabs(value)) : static_cast<double>(value);
}

void trace(const char* format, ...) IRTEMP_PRINTF_FORMAT(1, 2);

// On by default; the seven exports always print unless a program built on the
// C++ API turns the lines off.
void setTraceEnabled(bool enabled);
bool traceEnabled();

}  // namespace irtemp
