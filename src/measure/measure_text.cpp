/*
 * Builds refusal errors and the text inside them, with plain digits from 1e-5 to below 1e16 and
 * inclusive frame bounds.
 */
#include "measure/measure_text.h"

#include <utility>

namespace irtemp::measure {

Error invalidArgument(std::string message) { return invalidArgumentError(std::move(message)); }

std::string numberText(double v) { return shortestNumberText(v, 1e-5, 1e16); }

std::string frameBounds(int width, int height) {
  return "x 0 to " + std::to_string(width - 1) + ", y 0 to " + std::to_string(height - 1);
}

}  // namespace irtemp::measure
