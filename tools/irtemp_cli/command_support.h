#pragma once

#include <string>

#include "irtemp_cli/measurement_options.h"
#include "irtemp_cli/opened_file.h"

namespace irtemp::cli {

// Applies the measurement options of a measuring command to the open file
// and prints its warnings on standard error, with one more when the
// calculator does not measure with the emissivity, distance and offset that
// the file records.
void prepareMeasurement(const OpenedFile& file, const MeasurementOptions& options);

}  // namespace irtemp::cli
