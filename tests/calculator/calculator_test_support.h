#pragma once

// Helpers shared by the calculator suites: building curves the way the
// loader hands them over, reading result records, capturing trace lines,
// comparing floats to a given number of digits. Floats bit for bit, the
// shortest text that names a table case, captured standard output and the
// trace recorder come from the support library.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "support/capture.h"
#include "support/numbers.h"
#include "temphandler/calibration_curve.h"
#include "temphandler/curve_scale.h"
#include "temphandler/temp_handler.h"
#include "temphandler/temp_result.h"
#include "platform/trace.h"

namespace irtemp::test {

struct CurvePoint {
  uint16_t ad;
  int16_t temp;
};

// A curve as the loader assembles it: the points and the count, every other
// field 0 (minAD and maxAD included, loadCurve derives them).
inline CalibrationCurve makeCurve(std::initializer_list<CurvePoint> points) {
  CalibrationCurve c{};
  int k = 0;
  for (const CurvePoint& p : points) {
    c.pointAD[k] = p.ad;
    c.pointTemp[k] = p.temp;
    ++k;
  }
  c.pointCount = static_cast<uint16_t>(k);
  return c;
}

// AD 10000 at -20 C, AD 20000 at 30 C, AD 30000 at 120 C.
inline CalibrationCurve threePointCurve() { return makeCurve({{10000, -20}, {20000, 30}, {30000, 120}}); }

inline std::string statusOf(const TempResult& r) {
  // The status field is six bytes; never read past them even if unterminated.
  return std::string(r.status, std::find(r.status, r.status + sizeof r.status, '\0'));
}

// The seven significant digits in which temperatures are usually quoted.
inline std::string digits7(float f) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(f));
  return text;
}

// Whether a float shows the digits quoted: it lies within half a unit of the
// last quoted digit ("116.6690" allows 0.00005 either way).
inline ::testing::AssertionResult showsDigits(float actual, const char* quoted) {
  const char* dot = std::strchr(quoted, '.');
  const int decimals = dot ? static_cast<int>(std::strlen(dot + 1)) : 0;
  const double halfUnit = 0.5 * std::pow(10.0, -decimals);
  const double expected = std::strtod(quoted, nullptr);
  if (std::fabs(static_cast<double>(actual) - expected) <= halfUnit) return ::testing::AssertionSuccess();
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(actual));
  return ::testing::AssertionFailure() << text << " does not show " << quoted;
}

// The trace lines that the calculator prints while the action runs.
inline std::string captureTrace(DetectorCalibration& calc, const std::function<void()>& action) {
  TraceRecorder recorder;
  TraceOutput* const before = calc.traceOutput();
  calc.setTraceOutput(&recorder);
  action();
  calc.setTraceOutput(before);
  return recorder.text;
}

// Installs a fine two-point curve around the point temperature of the
// apparent temperature wanted and returns an AD value that the curve turns
// into exactly that temperature, with the shutter shift set to 0. A curve
// temperature is otherwise hard to reach bit for bit; the curve's AD span is
// varied until one reading lands on it. Some temperatures (30.0, -20.0) no
// curve gives at all: no float radiance has exactly that fourth root.
inline std::optional<uint16_t> reachCurveTemp(TempHandler& calc, float apparent) {
  const float point = apparentToPoint(apparent);
  if (std::isnan(point)) return std::nullopt;
  const int16_t lo = static_cast<int16_t>(std::floor(point) - 1);
  const int16_t hi = static_cast<int16_t>(lo + 2);
  // The search installs many curves; their installation lines are noise here.
  TraceOutput* const tracing = calc.traceOutput();
  calc.setTraceOutput(nullptr);
  std::optional<uint16_t> found;
  for (int width = 65535; width > 60000; --width) {
    calc.loadCurve(makeCurve({{0, lo}, {static_cast<uint16_t>(width), hi}}));
    calc.setShutterDeltaAD(0);
    const double estimate = (point - lo) / (hi - lo) * width;
    const int first = std::max(0, static_cast<int>(estimate) - 40);
    const int last = std::min(width, static_cast<int>(estimate) + 40);
    for (int ad = first; ad <= last && !found; ++ad) {
      const TempResult r = calc.lookupTemp(static_cast<uint16_t>(ad));
      if (r.isOk() && r.temp == apparent) found = static_cast<uint16_t>(ad);
    }
    if (found) break;
  }
  calc.setTraceOutput(tracing);
  return found;
}

}  // namespace irtemp::test
