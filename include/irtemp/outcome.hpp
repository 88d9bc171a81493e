// irtemp/outcome.hpp: how a conversion ended.
#ifndef IRTEMP_OUTCOME_HPP
#define IRTEMP_OUTCOME_HPP

#include <cstdint>

namespace irtemp {

// The measuring range: an object temperature below the lowest or above the
// highest is no object temperature (Outcome::NoObjectTemperature), and
// getAD refuses a temperature outside it (AdOutcome::BelowRange,
// AboveRange).
constexpr float LOWEST_OBJECT_TEMPERATURE = -60.0f;
constexpr float HIGHEST_OBJECT_TEMPERATURE = 4000.0f;

// The placeholders getSpotTemp returns for an AD value below or above the
// calibration curve, and getAD for an apparent temperature below or above it
// (61535 is -4001 in 16 bits).
constexpr float TEMP_BELOW_CURVE = -4001.0f;
constexpr float TEMP_ABOVE_CURVE = 4001.0f;
constexpr uint16_t AD_OUT_OF_RANGE = 0;
constexpr uint16_t AD_BELOW_CURVE = 61535;
constexpr uint16_t AD_ABOVE_CURVE = 4001;

// How the conversion of one AD value ended.
enum class Outcome : uint8_t {
  Measured = 0,             // an object temperature
  BelowCurve = 1,           // the AD value lies below the calibration curve (value -4001)
  AboveCurve = 2,           // above the curve (value 4001)
  NoObjectTemperature = 3,  // on the curve, but the radiation balance leaves no object temperature
                            // inside -60 ... 4000 C (value: the curve temperature)
};
// Every outcome, in the order of their numbers.
constexpr Outcome ALL_OUTCOMES[] = {Outcome::Measured, Outcome::BelowCurve, Outcome::AboveCurve,
                                    Outcome::NoObjectTemperature};
// "measured", "below the curve", "above the curve", "no object temperature".
const char* outcomeText(Outcome outcome);
// A name for programs (JSON keys, constants): "measured", "below_curve",
// "above_curve", "no_object_temperature".
const char* outcomeKey(Outcome outcome);

// One AD value converted. temp is exactly what getSpotTemp returns for it:
// the object temperature when outcome is Measured, otherwise the
// placeholder named beside the outcome.
struct Conversion {
  float temp = 0.0f;
  Outcome outcome = Outcome::Measured;
  bool measured() const { return outcome == Outcome::Measured; }
};

// How the conversion of a temperature into an AD value ended.
enum class AdOutcome : uint8_t {
  Converted = 0,      // an AD value of the curve
  BelowRange = 1,     // below -60 C, or not a number (value 0)
  AboveRange = 2,     // above 4000 C (value 0)
  BelowCurve = 3,     // the apparent temperature lies below the curve (value 61535)
  AboveCurve = 4,     // above the curve (value 4001)
};
// Every outcome of getAD's conversion, in the order of their numbers.
constexpr AdOutcome ALL_AD_OUTCOMES[] = {AdOutcome::Converted, AdOutcome::BelowRange, AdOutcome::AboveRange,
                                         AdOutcome::BelowCurve, AdOutcome::AboveCurve};
const char* adOutcomeText(AdOutcome outcome);
// "converted", "below_range", "above_range", "below_curve", "above_curve".
const char* adOutcomeKey(AdOutcome outcome);

// A temperature converted: ad is exactly what getAD returns for it.
struct AdConversion {
  uint16_t ad = 0;
  AdOutcome outcome = AdOutcome::Converted;
};

}  // namespace irtemp

#endif  // IRTEMP_OUTCOME_HPP
