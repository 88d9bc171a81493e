/*
 * Turns the text of --palette and --range into a palette and a colour scale, or ends the command
 * with a usage error.
 */
#include "irtemp_cli/picture_options.h"

#include "common/numbers.h"
#include "irtemp_cli/command_line.h"

namespace irtemp::cli {

const Palette& paletteNamed(const std::string& name) {
  const Palette* p = findPalette(name);
  if (p == nullptr) failUsage("--palette '" + name + "': choose one of " + paletteNames());
  return *p;
}

ColourRange parseColourRange(const std::string& text, const std::string& unitWords) {
  const std::optional<std::pair<double, double>> ends = parseNumberPair(text);
  if (!ends) failUsage("--range '" + text + "': expected LO:HI in " + unitWords + ", e.g. 20:40");
  const ColourRange r{static_cast<float>(ends->first), static_cast<float>(ends->second)};
  // Compared after narrowing to float: 20:20.0000001 is refused, since both ends become 20.
  if (!(r.low < r.high)) failUsage("--range '" + text + "': LO must be below HI");
  return r;
}

}  // namespace irtemp::cli
