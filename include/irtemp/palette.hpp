// irtemp/palette.hpp: the false-colour palettes of the library's pictures.
#ifndef IRTEMP_PALETTE_HPP
#define IRTEMP_PALETTE_HPP

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace irtemp {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
};

constexpr int PALETTE_SIZE = 256;

// colours[0] is the low end of a scale, colours[255] its high end; noData
// is a colour that none of the 256 holds, for pixels without an object
// temperature.
struct Palette {
  const char* name;
  std::array<Rgb, PALETTE_SIZE> colours;
  Rgb noData;
};

// "iron", "rainbow", "grey"; any letter case. nullptr for another name.
const Palette* findPalette(const std::string& name);
// The palettes, "iron" first.
const std::vector<const Palette*>& palettes();

}  // namespace irtemp

#endif  // IRTEMP_PALETTE_HPP
