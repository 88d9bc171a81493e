/*
 * The options go onto the file first, and only then is it asked about parameters not in force, so
 * that check sees their effect.
 */
#include "irtemp_cli/command_support.h"

#include <iostream>

namespace irtemp::cli {

void prepareMeasurement(const OpenedFile& file, const MeasurementOptions& options) {
  for (const std::string& warning : applyMeasurementOptions(file.handle(), options)) {
    std::cerr << "irtemp: warning: " << warning << '\n';
  }
  const std::string warning = objectParaNotInForceWarning(file.handle());
  if (!warning.empty()) std::cerr << "irtemp: warning: " << warning << '\n';
}

}  // namespace irtemp::cli
