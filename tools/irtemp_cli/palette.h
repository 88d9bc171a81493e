#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace irtemp::cli {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
};

constexpr int PALETTE_SIZE = 256;

// A false-colour palette: colours[0] for the low end of the scale,
// colours[255] for the high end, and a colour that none of the 256 holds for
// pixels that have no object temperature (out of range).
struct Palette {
  const char* name;
  std::array<Rgb, PALETTE_SIZE> colours;
  Rgb noData;
};

// "iron", "rainbow" or "grey". Throws CliError (usage error) for any other name.
const Palette& paletteNamed(const std::string& name);

// The names accepted, for help texts and messages: "iron, rainbow, grey".
std::string paletteNames();

}  // namespace irtemp::cli
