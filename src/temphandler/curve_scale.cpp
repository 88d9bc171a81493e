/*
 * Converts between the two scales through radiance, the fourth power of kelvin; the array versions
 * call the single-value steps, so both give the same bits.
 */
#include "temphandler/curve_scale.h"

namespace irtemp {

namespace {
const double KELVIN = 273.15;
const double POINT_EMISSIVITY = 0.95;
// Adds up to 1 with POINT_EMISSIVITY, so a point at 25 C, like its surroundings, stays at 25 C but
// for rounding.
const double SURROUNDING_SHARE = 0.05;
const double SURROUNDING_KELVIN = 298.15;
}  // namespace

float pointToApparent(float pointTemp) { return apparentFromRadiance(pointRadiance(pointTemp)); }

float pointRadiance(float pointTemp) {
  const double p = std::pow(pointTemp + KELVIN, 4.0) * POINT_EMISSIVITY;
  return static_cast<float>(surroundingRadiance() + p);
}

double surroundingRadiance() { return std::pow(SURROUNDING_KELVIN, 4.0) * SURROUNDING_SHARE; }

float apparentFromRadiance(float radiance) {
  return static_cast<float>(std::pow(static_cast<double>(radiance), 0.25) - KELVIN);
}

void pointRadiances(const float* pointTemps, size_t count, float* radiances) {
  for (size_t i = 0; i < count; ++i) radiances[i] = pointRadiance(pointTemps[i]);
}

void apparentsFromRadiances(const float* radiances, size_t count, float* apparentTemps) {
  for (size_t i = 0; i < count; ++i) apparentTemps[i] = apparentFromRadiance(radiances[i]);
}

float apparentToPoint(float apparentTemp) {
  // Can be negative: at -140 C the fourth power, about 3.14e8, is below the surroundings' 3.95e8,
  // and the pow below then returns NaN.
  const float radiance = static_cast<float>(
      (std::pow(apparentTemp + KELVIN, 4.0) - std::pow(SURROUNDING_KELVIN, 4.0) * SURROUNDING_SHARE) /
      POINT_EMISSIVITY);
  return static_cast<float>(std::pow(static_cast<double>(radiance), 0.25) - KELVIN);
}

}  // namespace irtemp
