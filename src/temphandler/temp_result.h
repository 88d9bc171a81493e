#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace irtemp {

// The result of a curve lookup or a conversion. Every record starts cleared,
// so a field that an outcome does not set reads 0.
struct TempResult {
  char status[6] = {};        // "OK", "L", "H", "E", "Min", "Max", "<<<", ">>>"
  uint16_t ad = 0;            // the AD value converted, or computed
  float temp = 0.0f;          // degrees C
  uint16_t correctedAD = 0;   // the AD value after the shutter shift
  int16_t adShift = 0;        // correctedAD - ad, modulo 2^16
  float rawTemp = 0.0f;       // the curve temperature of the unshifted AD value

  void setStatus(const char* text) {
    std::strncpy(status, text, sizeof status - 1);
    status[sizeof status - 1] = '\0';
  }
  bool isOk() const { return std::strcmp(status, "OK") == 0; }
};

static_assert(offsetof(TempResult, ad) == 6, "TempResult field order");
static_assert(offsetof(TempResult, temp) == 8, "TempResult field order");
static_assert(offsetof(TempResult, rawTemp) == 16, "TempResult field order");

}  // namespace irtemp
