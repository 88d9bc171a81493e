#pragma once

#include <cstdint>
#include <vector>

#include "false_colour.h"

namespace irtemp_sample {

// Baseline JPEG of an RGB image (libjpeg); empty when encoding failed.
std::vector<uint8_t> encodeJpeg(const RgbImage& image, int quality);

}  // namespace irtemp_sample
