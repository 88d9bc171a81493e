#pragma once

// Statistics of the object temperatures of a frame over the whole frame or
// a rectangle, through the library's measurement functions
// (irtemp/measurement.hpp): the tool computes none itself.

#include <irtemp/irtemp.hpp>
#include <irtemp/measurement.hpp>

#include "irtemp_cli/command_line.h"

namespace irtemp::cli {

// The statistics of the frame over rect (which lies inside the frame).
// Throws CliError (usage error) with the library's message for a refusal.
Statistics frameStatistics(const TemperatureFrame& frame, const FrameRect& rect);

}  // namespace irtemp::cli
