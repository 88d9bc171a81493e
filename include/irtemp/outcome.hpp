// irtemp/outcome.hpp: how a conversion ended.
#ifndef IRTEMP_OUTCOME_HPP
#define IRTEMP_OUTCOME_HPP

#include <cstdint>

namespace irtemp {

// How the conversion of one AD value ended.
enum class Outcome : uint8_t {
  Measured = 0,             // an object temperature
  BelowCurve = 1,           // the AD value lies below the calibration curve (value -4001)
  AboveCurve = 2,           // above the curve (value 4001)
  NoObjectTemperature = 3,  // on the curve, but the radiation balance leaves no object temperature
                            // inside -60 ... 4000 C (value: the curve temperature)
};
// "measured", "below the curve", "above the curve", "no object temperature".
const char* outcomeText(Outcome outcome);

// One AD value converted. temp is exactly what getSpotTemp returns for it:
// the object temperature when outcome is Measured, otherwise the
// placeholder named beside the outcome.
struct Conversion {
  float temp = 0.0f;  // degrees C, or the outcome's placeholder
  Outcome outcome = Outcome::Measured;  // how the conversion ended
  bool measured() const { return outcome == Outcome::Measured; }  // an object temperature
};

// How the conversion of a temperature into an AD value ended.
enum class AdOutcome : uint8_t {
  Converted = 0,      // an AD value of the curve
  BelowRange = 1,     // below -60 C, or not a number (value 0)
  AboveRange = 2,     // above 4000 C (value 0)
  BelowCurve = 3,     // the apparent temperature lies below the curve (value 61535)
  AboveCurve = 4,     // above the curve (value 4001)
};
const char* adOutcomeText(AdOutcome outcome);

// A temperature converted: ad is exactly what getAD returns for it.
struct AdConversion {
  uint16_t ad = 0;  // the AD value, or the outcome's placeholder
  AdOutcome outcome = AdOutcome::Converted;  // how the conversion ended
};

}  // namespace irtemp

#endif  // IRTEMP_OUTCOME_HPP
