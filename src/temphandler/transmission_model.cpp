/*
 * Finds two transmittance factors in piecewise linear tables and multiplies them. compute turns
 * its arguments into a water amount and a path in kilometres; each goes through interpolate, which
 * gets the neighbouring breakpoints from findBracket and blends the table values there. Both
 * tables share one row of breakpoints, so entry i of each must belong to breakpoint i.
 */
#include "temphandler/transmission_model.h"

#include <cmath>

namespace irtemp {

const double TransmissionModel::transmittanceBreakpoints[11] = {0, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200};

const double TransmissionModel::waterTransmittanceTable[11] = {
    1.0, 0.99665, 0.991683, 0.98335, 0.967033, 0.921967, 0.847233, 0.719933, 0.460917, 0.213433, 0.050583};

const double TransmissionModel::distanceTransmittanceTable[11] = {
    1.0, 0.984817, 0.965717, 0.939283, 0.90215, 0.839717, 0.785883, 0.722717, 0.625117, 0.5504, 0.477317};

// Saturation water-vapour density of air from -49 C to +49 C, one row per
// degree, as the camera's firmware tabulates it (the step between 37 and
// 38 C included).
const double TransmissionModel::saturationVapourTable[99] = {
    0.0431, 0.0485, 0.0545, 0.0612, 0.0687, 0.0769, 0.0861, 0.0962, 0.1075, 0.12,    // -49 ... -40
    0.134,  0.149,  0.166,  0.1849, 0.205,  0.227,  0.252,  0.279,  0.308,  0.341,   // -39 ... -30
    0.376,  0.415,  0.458,  0.505,  0.556,  0.611,  0.672,  0.738,  0.81,   0.888,   // -29 ... -20
    0.973,  1.066,  1.166,  1.275,  1.393,  1.52,   1.658,  1.808,  1.971,  2.145,   // -19 ... -10
    2.33,   2.54,   2.76,   2.99,   3.25,   3.52,   3.82,   4.13,   4.47,   4.84,    //  -9 ...   0
    5.18,   5.55,   5.94,   6.35,   6.79,   7.25,   7.74,   8.26,   8.81,   9.39,    //   1 ...  10
    10.0,   10.64,  11.33,  12.05,  12.81,  13.61,  14.45,  15.34,  16.28,  17.3,    //  11 ...  20
    18.3,   19.4,   20.5,   21.7,   23.0,   24.3,   25.7,   27.2,   28.7,   30.3,    //  21 ...  30
    32.0,   33.7,   35.6,   37.5,   39.5,   41.6,   43.6,   46.1,   48.5,   51.0,    //  31 ...  40
    53.6,   56.3,   59.2,   62.1,   65.2,   68.4,   71.9,   75.3,   78.9};           //  41 ...  49

namespace {
const int FIRST_ROW = 0;
const int LAST_ROW = 98;
const double ZERO_CELSIUS_ROW = 49.0;
}  // namespace

float TransmissionModel::compute(float ambient, float humidity, int32_t distance) const {
  // The row is the ambient temperature + 49 truncated toward zero and kept
  // inside the table; not-a-number takes the first row.
  const double position = ambient + ZERO_CELSIUS_ROW;
  int row = FIRST_ROW;
  // Testing the limits before the cast keeps a huge ambient value out of the int conversion. Rows
  // are not blended: 23.9 C gives 72.9 and row 72, the 23 C entry, and -0.5 C gives row 48, the
  // entry for -1 C.
  if (position >= LAST_ROW) {
    row = LAST_ROW;
  } else if (position > 0) {
    row = static_cast<int>(position);
  }
  // Humidity is a fraction: at 23 C, 0.5 and 2 m this is 20.5 x 0.5 x 2 / 1000 = 0.0205, for a
  // factor of about 0.99966.
  const float water = static_cast<float>(saturationVapourTable[row] * humidity * distance / 1000.0);
  const float waterTransmittance = static_cast<float>(interpolateWater(water));
  const float km = static_cast<float>(distance / 1000.0);
  const float distanceTransmittance = static_cast<float>(interpolateDistance(km));
  return waterTransmittance * distanceTransmittance;
}

double TransmissionModel::interpolateWater(float x) const { return interpolate(waterTransmittanceTable, x); }

double TransmissionModel::interpolateDistance(float x) const { return interpolate(distanceTransmittanceTable, x); }

double TransmissionModel::interpolate(const double* table, float x) const {
  const auto [lo, hi] = findBracket(x);
  // Equal indices mean an exact breakpoint or a clamped input; returning here avoids dividing by
  // x1 - x0 = 0.
  if (lo == hi) return table[lo];
  const double x0 = breakpointAt(lo);
  const double x1 = breakpointAt(hi);
  const double y0 = table[lo];
  const double y1 = table[hi];
  // Above the last breakpoint this continues the line through the last two
  // points, which falls to 0; a negative result is cut to 0.
  const double y = (x1 - x) / (x1 - x0) * (y0 - y1) + y1;
  // A water amount of 250 gives -0.5 x 0.16285 + 0.050583 = -0.0308, returned as 0.
  return y < 0 ? 0.0 : y;
}

std::pair<int, int> TransmissionModel::findBracket(float x) const {
  const double v = x;
  // Negative and not-a-number inputs take the first entry, a transmittance of 1.
  if (v < 0 || std::isnan(v)) return {0, 0};
  if (v > transmittanceBreakpoints[10]) return {9, 10};
  for (int i = 0; i < 10; ++i) {
    // The comparison is in double: 0.5f matches its breakpoint, but 0.2f widens to slightly more
    // than 0.2 and lands in the next interval.
    if (v == transmittanceBreakpoints[i]) return {i, i};
    if (transmittanceBreakpoints[i] < v && v < transmittanceBreakpoints[i + 1]) return {i, i + 1};
  }
  // Only exactly 200 gets here, as the loop tests equality up to index 9.
  return {10, 10};
}

double TransmissionModel::breakpointAt(int index) const { return transmittanceBreakpoints[index]; }

}  // namespace irtemp
