/*
 * Maps conversion outcomes to short status codes and readable texts, all string literals that
 * callers must not free. No switch has a default, so a value outside its cases falls through to
 * the empty string.
 */
#include "temphandler/conversion_outcome.h"

namespace irtemp {

const char* outcomeStatus(ConversionOutcome outcome) {
  switch (outcome) {
    case ConversionOutcome::Ok: return "OK";
    // Both low outcomes give L, so the status alone cannot tell them apart.
    case ConversionOutcome::BelowCurve:
    case ConversionOutcome::BelowRange: return "L";
    case ConversionOutcome::AboveCurve:
    case ConversionOutcome::AboveRange: return "H";
    case ConversionOutcome::NoBalance: return "E";
    case ConversionOutcome::NotYet: break;
  }
  return "";
}

// Unlike outcomeStatus, this keeps range and curve misses distinct.
const char* adOutcomeStatus(AdOutcome outcome) {
  switch (outcome) {
    case AdOutcome::Converted: return "OK";
    case AdOutcome::BelowRange: return "Min";
    case AdOutcome::AboveRange: return "Max";
    case AdOutcome::BelowCurve: return "<<<";
    case AdOutcome::AboveCurve: return ">>>";
  }
  return "";
}

const char* outcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::Measured: return "measured";
    case Outcome::BelowCurve: return "below the curve";
    case Outcome::AboveCurve: return "above the curve";
    // publicOutcome folds NoBalance, BelowRange and AboveRange into this value, so the text cannot
    // say which occurred.
    case Outcome::NoObjectTemperature: return "no object temperature";
  }
  return "";
}

const char* adOutcomeText(AdOutcome outcome) {
  switch (outcome) {
    case AdOutcome::Converted: return "converted";
    case AdOutcome::BelowRange: return "below -60 C";
    case AdOutcome::AboveRange: return "above 4000 C";
    case AdOutcome::BelowCurve: return "below the curve";
    case AdOutcome::AboveCurve: return "above the curve";
  }
  return "";
}

}  // namespace irtemp
