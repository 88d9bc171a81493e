/*
 * Builds numbered file names, zero-padded to one width so that a sequence sorts in frame order.
 */
#include "common/frame_names.h"

#include <cstdio>

namespace irtemp::common {

int frameNumberDigits(int count) {
  int digits = 4;
  // The last index decides: 10000 frames end at 9999 and keep 4 digits, 10001 end at 10000 and
  // take 5.
  for (int n = count - 1; n >= 10000; n /= 10) ++digits;
  return digits;
}

std::string framePath(const std::string& base, int index, int count, const char* ext) {
  char number[16];
  std::snprintf(number, sizeof number, "%0*d", frameNumberDigits(count), index);
  return base + "-" + number + "." + ext;
}

std::string framesText(int count) {
  if (count == 1) return "1 frame (0)";
  return std::to_string(count) + " frames (0 to " + std::to_string(count - 1) + ")";
}

}  // namespace irtemp::common
