#pragma once

#include <cmath>
#include <cstddef>

namespace irtemp {

// The two temperature scales of the calibration curve. A point temperature t
// is that of an emitter of emissivity 0.95 in surroundings at 25 C; the
// apparent temperature T is that of a black body of the same radiance:
//   (T + 273.15)^4 = 0.95 (t + 273.15)^4 + 0.05 * 298.15^4.
// Both directions round to float exactly where the camera's firmware does,
// so the same inputs give the same bits on every platform.
float pointToApparent(float pointTemp);
// pointToApparent in its two steps, for conversions done in passes:
// pointToApparent(t) is apparentFromRadiance(pointRadiance(t)), bit for bit.
float pointRadiance(float pointTemp);
float apparentFromRadiance(float radiance);
// The share of the surroundings in every point radiance:
// pow(298.15, 4) * 0.05, as pointRadiance adds it.
double surroundingRadiance();
// Each step over count values at once, one pow() call after the other.
void pointRadiances(const float* pointTemps, size_t count, float* radiances);
void apparentsFromRadiances(const float* radiances, size_t count, float* apparentTemps);
float apparentToPoint(float apparentTemp);  // NaN below about -132.16 C

// Segment search over one column of the curve. Segment k joins point k and
// point k + 1; the first segment of positive width whose ends enclose x (both
// ends included) wins. A value that only a zero-width segment or a lone point
// holds is found as that point.
struct CurveHit {
  enum Kind { None, Segment, Point } kind = None;
  int index = 0;
};

// A segment of the curve as the point temperature of an AD value on it is
// made: float(tempRise * (ad - firstAD) / adRise + firstTemp), in double,
// every term a whole number (so the product is exact).
struct CurveSegment {
  double firstAD = 0;
  double tempRise = 0;
  double adRise = 1;
  double firstTemp = 0;
};

template <typename Value>
CurveHit findCurveSegment(const Value* values, int count, double x) {
  for (int k = 0; k + 1 < count; ++k) {
    const double lo = values[k];
    const double hi = values[k + 1];
    if (lo < hi && lo <= x && x <= hi) return {CurveHit::Segment, k};
  }
  for (int k = 0; k < count; ++k) {
    if (static_cast<double>(values[k]) == x) return {CurveHit::Point, k};
  }
  return {};
}

}  // namespace irtemp
