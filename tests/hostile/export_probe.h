#pragma once

// What the exports answer for one handle over a fixed spread of AD values
// and temperatures, so that two handles can be compared bit for bit.

#include <irtemp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/numbers.h"

namespace irtemp::test {

// AD values across the whole 16-bit range, both ends included, with the
// given values and their neighbours (curve points, say) added.
std::vector<uint16_t> adSpread(const std::vector<uint16_t>& extra = {});

// Object temperatures from far below -60 C to far above 4000 C, the range
// ends and their neighbours, zeros, infinities and not-a-number values.
std::vector<float> temperatureSpread();

struct Readings {
  IRParaSetup para{};
  std::vector<uint32_t> spotBits;  // getSpotTemp per AD value, as float bits
  std::vector<uint16_t> ads;       // getAD per temperature
};

Readings readingsOf(FileHandle* handle, const std::vector<uint16_t>& ads, const std::vector<float>& temps);

// Empty when equal bit for bit; otherwise says where they first differ.
std::string firstDifference(const Readings& a, const Readings& b, const std::vector<uint16_t>& ads,
                            const std::vector<float>& temps);

// The results that mark a value outside the curve.
bool isOutOfCurveTemp(float t);
bool isOutOfCurveAD(uint16_t ad);

}  // namespace irtemp::test
