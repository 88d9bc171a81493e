// irtemp/palette.hpp: the false-colour palettes of the library's pictures.
#ifndef IRTEMP_PALETTE_HPP
#define IRTEMP_PALETTE_HPP

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace irtemp {

// A colour, 8 bits per channel.
struct Rgb {
  uint8_t r = 0;  // red
  uint8_t g = 0;  // green
  uint8_t b = 0;  // blue
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }  // the same colour
  bool operator!=(const Rgb& o) const { return !(*this == o); }  // another colour
};

// The colours of every palette's scale.
constexpr int PALETTE_SIZE = 256;

// colours[0] is the low end of a scale, colours[255] its high end; noData
// is a colour that none of the 256 holds, for pixels without an object
// temperature.
struct Palette {
  const char* name;  // "iron", "rainbow", ...
  std::array<Rgb, PALETTE_SIZE> colours;  // low end first
  Rgb noData;  // for pixels without an object temperature
};

// "iron", "rainbow", "grey"; any letter case. nullptr for another name.
const Palette* findPalette(const std::string& name);
// The palettes, "iron" first.
const std::vector<const Palette*>& palettes();

}  // namespace irtemp

#endif  // IRTEMP_PALETTE_HPP
