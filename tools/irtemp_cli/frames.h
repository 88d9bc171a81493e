#pragma once

// The frames a command measures in a file (--frame, --all-frames), one
// after another or on several threads, with their trace lines and warnings
// kept in frame order.

#include <functional>
#include <string>

#include <irtemp/irtemp.hpp>

#include "irtemp_cli/command_line.h"

namespace irtemp::cli {

// How many frames of the file choice names: its frame count with
// --all-frames, else 1.
int framesToMeasure(const RadiometricFile& file, const FrameChoice& choice);

// Measures each frame that choice names with measure(frame, slot,
// warnings), slot running from 0 to framesToMeasure() - 1 in frame order:
// the file itself without --frame or --all-frames; frame I of --frame (a
// usage error naming the count for a frame outside the file); with
// --all-frames every frame as an object of its own, made from the file one
// at a time and measured on up to threads threads at once (the frames of a
// file share nothing but its bytes). Each frame starts from its own stored
// parameters: measure applies the options given, and keeps its results in
// places of its slot's own. Its warnings (lines it appends to warnings) and
// the frame's trace lines (trace is the file's sink, nullptr for none: each
// frame gets one of its own, and the file has trace again at the end) are
// appended to err in frame order, a warning only the first time it comes.
// An exception ends the run: no frame is started any more, and the
// exception of the first frame in order that threw is thrown once the
// frames under way are done.
void measureFrames(RadiometricFile& file, const FrameChoice& choice, int threads, const TraceSink& trace,
                   std::string& err,
                   const std::function<void(RadiometricFile& frame, int slot, std::string& warnings)>& measure);

}  // namespace irtemp::cli
