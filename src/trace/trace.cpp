/*
 * Passes printf-style lines to standard output while one process-wide flag is set, and otherwise
 * returns before reading the arguments.
 */
#include "trace/trace.h"

#include <cstdarg>
#include <cstdio>

namespace irtemp {

namespace {
bool g_traceEnabled = true;
}

void trace(const char* format, ...) {
  if (!g_traceEnabled) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
}

void setTraceEnabled(bool enabled) { g_traceEnabled = enabled; }
bool traceEnabled() { return g_traceEnabled; }

}  // namespace irtemp
