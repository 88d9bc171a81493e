#pragma once

#include <cstdint>

#include <irtemp/outcome.hpp>

namespace irtemp {

// How tempFromAD ended for one AD value. The first three are the public
// outcomes with the same numbers; the last three are the public
// NoObjectTemperature, told apart because each prints its own trace line
// and status. The status text and the public outcome are made from it.
enum class ConversionOutcome : uint8_t {
  Ok = 0,          // "OK"
  BelowCurve = 1,  // "L": the shifted AD value lies below the curve
  AboveCurve = 2,  // "H": above the curve
  NoBalance = 3,   // "E": the radiation balance left nothing for the object
  BelowRange = 4,  // "L": the object temperature lies below -60 C (traced)
  AboveRange = 5,  // "H": above 4000 C (traced)
  NotYet = 0xFF,   // a table's mark for a value not converted yet
};

// "OK", "L", "H", "E"; "" for NotYet.
const char* outcomeStatus(ConversionOutcome outcome);

// The status of adFromTemp: "OK", "Min", "Max", "<<<", ">>>".
const char* adOutcomeStatus(AdOutcome outcome);

inline Outcome publicOutcome(ConversionOutcome outcome) {
  return outcome <= ConversionOutcome::AboveCurve ? static_cast<Outcome>(outcome) : Outcome::NoObjectTemperature;
}

}  // namespace irtemp
