#include <irtemp/error.hpp>
#include <irtemp/outcome.hpp>

namespace irtemp {

const char* filePartName(FilePart part) {
  switch (part) {
    case FilePart::None: return "";
    case FilePart::Trailer: return "trailer";
    case FilePart::Header: return "header";
    case FilePart::Directory: return "block directory";
    case FilePart::RadiometricBlock: return "radiometric block";
    case FilePart::UserData: return "user data";
    case FilePart::ExtraBlock: return "extra block";
  }
  return "";
}

const char* outcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::Measured: return "measured";
    case Outcome::BelowCurve: return "below the curve";
    case Outcome::AboveCurve: return "above the curve";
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
