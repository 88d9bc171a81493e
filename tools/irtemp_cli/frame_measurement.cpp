/*
 * Runs AD values through the calculator's frame conversion and turns a failed conversion into a
 * file error.
 */
#include "irtemp_cli/frame_measurement.h"

#include "irtemp_cli/cli_error.h"
#include "temphandler/temp_handler.h"

namespace irtemp::cli {

FrameTemperatures measureOwnFrame(TempHandler& calculator) {
  const FrameGeometry geometry = radiometricFrameGeometry();
  FrameTemperatures frame;
  // nullptr in place of AD values asks for the calculator's own frame.
  if (!calculator.convertFrame(nullptr, geometry.values(), geometry, frame)) {
    failFile("cannot convert the frame of " + std::to_string(geometry.values()) + " AD values");
  }
  return frame;
}

float measureAD(TempHandler& calculator, uint16_t ad, ConversionOutcome& outcome) {
  FrameTemperatures one;
  // A 1 x 1 geometry makes the result hold one pixel, read at index 0.
  if (!calculator.convertFrame(&ad, 1, FrameGeometry{1, 1}, one)) failFile("cannot convert an AD value");
  outcome = one.outcomes[0];
  return one.temps[0];
}

}  // namespace irtemp::cli
