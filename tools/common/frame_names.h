#pragma once

// How the tool and the viewer name the frames of a sequence: the files that export
// writes for each frame, and the frames a file holds in a message.

#include <string>

namespace irtemp::common {

// The digits of a frame's number among count frames: 4, or as many as the
// last frame's number needs (5 from 10001 frames on).
int frameNumberDigits(int count);

// The name of frame index's file among count: <base>-0000.<ext>, with more
// digits when the count needs them.
std::string framePath(const std::string& base, int index, int count, const char* ext);

// "12 frames (0 to 11)", "1 frame (0)".
std::string framesText(int count);

}  // namespace irtemp::common
