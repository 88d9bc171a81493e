#pragma once

#include "temphandler/conversion_table.h"

namespace irtemp::cli {

// What a conversion's outcome means, in a few words for people.
const char* outcomeMeaning(ConversionOutcome outcome);

}  // namespace irtemp::cli
