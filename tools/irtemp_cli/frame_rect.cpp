/*
 * Parses a rectangle given as text and checks rectangles and pixels against the frame, ending in a
 * usage error when they do not fit. Numbers stay signed and wide until the checks have passed, so
 * negative input is seen as such and not as a huge size_t.
 */
#include "irtemp_cli/frame_rect.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "irtemp_cli/cli_error.h"

namespace irtemp::cli {

namespace {

std::string frameSize(const FrameGeometry& geometry) {
  return std::to_string(geometry.columns) + " x " + std::to_string(geometry.rows);
}

bool parseWholeNumber(const std::string& text, long long& value) {
  if (text.empty()) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but never resets it, so an old ERANGE would refuse a good
  // number.
  errno = 0;
  value = std::strtoll(begin, &end, 10);
  // The end must be reached: "12x" stops at the x and is refused.
  return end == begin + text.size() && errno != ERANGE;
}

}  // namespace

FrameRect parseFrameRect(const std::string& text, const FrameGeometry& geometry) {
  // Starting with one empty part keeps empty fields: "1,2,,4" gives four parts, the third refused
  // as a number.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == ',') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  long long v[4];
  if (parts.size() != 4) failUsage("--rect '" + text + "': expected X,Y,W,H");
  for (size_t i = 0; i < 4; ++i) {
    if (!parseWholeNumber(parts[i], v[i])) failUsage("--rect '" + text + "': expected X,Y,W,H as whole numbers");
  }
  const long long columns = static_cast<long long>(geometry.columns);
  const long long rows = static_cast<long long>(geometry.rows);
  if (v[2] < 1 || v[3] < 1) failUsage("--rect '" + text + "': width and height must be at least 1");
  // Width is compared with the space left, as X + W could overflow. With 160 columns, X 150 allows
  // W 10 but not 11.
  if (v[0] < 0 || v[1] < 0 || v[0] >= columns || v[1] >= rows || v[2] > columns - v[0] || v[3] > rows - v[1]) {
    failUsage("--rect '" + text + "' does not lie inside the " + frameSize(geometry) + " frame");
  }
  return {static_cast<size_t>(v[0]), static_cast<size_t>(v[1]), static_cast<size_t>(v[2]),
          static_cast<size_t>(v[3])};
}

void requirePixelInFrame(long long x, long long y, const FrameGeometry& geometry) {
  if (x < 0 || y < 0 || x >= static_cast<long long>(geometry.columns) || y >= static_cast<long long>(geometry.rows)) {
    failUsage("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " +
              frameSize(geometry) + " frame (x 0 to " + std::to_string(geometry.columns - 1) + ", y 0 to " +
              std::to_string(geometry.rows - 1) + ")");
  }
}

}  // namespace irtemp::cli
