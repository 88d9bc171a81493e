#include "temphandler/conversion_outcome.h"

namespace irtemp {

const char* outcomeStatus(ConversionOutcome outcome) {
  switch (outcome) {
    case ConversionOutcome::Ok: return "OK";
    case ConversionOutcome::BelowCurve:
    case ConversionOutcome::BelowRange: return "L";
    case ConversionOutcome::AboveCurve:
    case ConversionOutcome::AboveRange: return "H";
    case ConversionOutcome::NoBalance: return "E";
    case ConversionOutcome::NotYet: break;
  }
  return "";
}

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

}  // namespace irtemp
