/*
 * Ties the public limits and placeholder values to those of the calculator and the C header at
 * compile time, and gives the outcomes their text keys.
 */
#include <irtemp/outcome.hpp>

#include <irtemp.h>

#include "temphandler/radiometric_calculator.h"

namespace irtemp {

// The public names of the calculator's limits and of the exports'
// placeholders are the calculator's and the C header's own values.
static_assert(static_cast<double>(LOWEST_OBJECT_TEMPERATURE) == RadiometricCalculator::LOWEST_OBJECT_TEMP, "limit");
static_assert(static_cast<double>(HIGHEST_OBJECT_TEMPERATURE) == RadiometricCalculator::HIGHEST_OBJECT_TEMP, "limit");
// Compared at build time, so a placeholder changed on one side alone stops the build instead of
// giving the C and C++ interfaces different values.
static_assert(TEMP_BELOW_CURVE == IRTEMP_TEMP_BELOW_CURVE && TEMP_ABOVE_CURVE == IRTEMP_TEMP_ABOVE_CURVE, "placeholder");
static_assert(AD_OUT_OF_RANGE == IRTEMP_AD_OUT_OF_RANGE && AD_BELOW_CURVE == IRTEMP_AD_BELOW_CURVE &&
                  AD_ABOVE_CURVE == IRTEMP_AD_ABOVE_CURVE,
              "placeholder");

// A value outside the enumeration yields an empty string, never a null pointer.
const char* outcomeKey(Outcome outcome) {
  switch (outcome) {
    case Outcome::Measured: return "measured";
    case Outcome::BelowCurve: return "below_curve";
    case Outcome::AboveCurve: return "above_curve";
    case Outcome::NoObjectTemperature: return "no_object_temperature";
  }
  return "";
}

// Keeps leaving the range and leaving the curve apart, each with a key for below and above.
const char* adOutcomeKey(AdOutcome outcome) {
  switch (outcome) {
    case AdOutcome::Converted: return "converted";
    case AdOutcome::BelowRange: return "below_range";
    case AdOutcome::AboveRange: return "above_range";
    case AdOutcome::BelowCurve: return "below_curve";
    case AdOutcome::AboveCurve: return "above_curve";
  }
  return "";
}

}  // namespace irtemp
