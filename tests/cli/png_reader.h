#pragma once

// PNG files of the tool decoded through libpng, for looking at their pixels.

#include <cstdint>
#include <string>
#include <vector>

#include <irtemp/palette.hpp>

namespace irtemp::test {

struct DecodedPng {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  Rgb at(int x, int y) const {
    const size_t o = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[o], rgb[o + 1], rgb[o + 2]};
  }
};

// The picture as 8-bit RGB; fails the test when it is no PNG.
DecodedPng decodePng(const std::string& path);

}  // namespace irtemp::test
