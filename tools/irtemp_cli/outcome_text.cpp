/*
 * Maps each conversion outcome to a fixed string literal, which the caller must not free.
 */
#include "irtemp_cli/outcome_text.h"

namespace irtemp::cli {

const char* outcomeMeaning(ConversionOutcome outcome) {
  switch (outcome) {
    case ConversionOutcome::Ok:
      return "measured";
    case ConversionOutcome::BelowCurve:
      return "AD value below the calibration curve";
    case ConversionOutcome::AboveCurve:
      return "AD value above the calibration curve";
    case ConversionOutcome::NoBalance:
      return "the radiation balance leaves nothing for the object";
    case ConversionOutcome::BelowRange:
      return "object temperature below the measuring range";
    case ConversionOutcome::AboveRange:
      return "object temperature above the measuring range";
    // NotYet shares the final return with values outside the enumeration. Having no default label
    // lets the compiler warn when a new outcome is not handled here.
    case ConversionOutcome::NotYet:
      break;
  }
  return "not converted";
}

}  // namespace irtemp::cli
