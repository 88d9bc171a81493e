/*
 * Builds probe inputs, runs one handle through the exports over them and compares two such runs.
 * Results are stored by position, so the same AD and temperature lists must go to both readings
 * and to the comparison.
 */
#include "export_probe.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <sstream>

namespace irtemp::test {

std::vector<uint16_t> adSpread(const std::vector<uint16_t>& extra) {
  std::vector<uint16_t> ads;
  // The counter is wider than 16 bits so that it can pass 65535 and end the loop. Steps of 37 stop
  // at 65527, hence the separate push of the top value.
  for (uint32_t ad = 0; ad <= 65535; ad += 37) ads.push_back(static_cast<uint16_t>(ad));
  ads.push_back(65535);
  for (uint16_t v : extra) {
    // Neighbours wrap at the ends: 0 gives 65535 and 65535 gives 0, both still valid probes.
    ads.push_back(static_cast<uint16_t>(v - 1));
    ads.push_back(v);
    ads.push_back(static_cast<uint16_t>(v + 1));
  }
  // Sorting comes first because unique drops only adjacent duplicates.
  std::sort(ads.begin(), ads.end());
  ads.erase(std::unique(ads.begin(), ads.end()), ads.end());
  return ads;
}

std::vector<float> temperatureSpread() {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> temps = {-inf,    -FLT_MAX, -1e30f,  -273.15f,     -132.16f, std::nextafter(-60.0f, -inf), -60.0f,
                              -0.0f,   0.0f,     FLT_MIN, FLT_TRUE_MIN, 4000.0f,  std::nextafter(4000.0f, inf), 1e30f,
                              FLT_MAX, inf,      nan,     -nan};
  for (float t = -100.0f; t <= 4100.0f; t += 13.7f) temps.push_back(t);
  return temps;
}

Readings readingsOf(FileHandle* handle, const std::vector<uint16_t>& ads, const std::vector<float>& temps) {
  Readings r;
  r.para = getIRParaSetup(handle);
  r.spotBits.reserve(ads.size());
  // Kept as bits so that equal NaNs match and -0 differs from 0, unlike with float comparison.
  for (uint16_t ad : ads) r.spotBits.push_back(bitsOf(getSpotTemp(handle, ad)));
  r.ads.reserve(temps.size());
  for (float t : temps) r.ads.push_back(getAD(handle, t));
  return r;
}

// Checks parameters, then AD values, then temperatures, and stops at the first mismatch.
std::string firstDifference(const Readings& a, const Readings& b, const std::vector<uint16_t>& ads,
                            const std::vector<float>& temps) {
  std::ostringstream out;
  if (!sameBits(a.para, b.para)) {
    out << "getIRParaSetup differs: emissivity " << a.para.emissivity << " / " << b.para.emissivity << ", envTemp "
        << a.para.envTemp << " / " << b.para.envTemp << ", distance " << a.para.distance << " / " << b.para.distance;
    return out.str();
  }
  for (size_t i = 0; i < ads.size(); ++i) {
    if (a.spotBits[i] != b.spotBits[i]) {
      out << "getSpotTemp(" << ads[i] << ") differs: " << floatFromBits(a.spotBits[i]) << " / "
          << floatFromBits(b.spotBits[i]);
      return out.str();
    }
  }
  for (size_t i = 0; i < temps.size(); ++i) {
    if (a.ads[i] != b.ads[i]) {
      out << "getAD(" << temps[i] << ") differs: " << a.ads[i] << " / " << b.ads[i];
      return out.str();
    }
  }
  return {};
}

// Exact comparison: NaN or 4000.5 is no marker.
bool isOutOfCurveTemp(float t) { return t == -4001.0f || t == 4001.0f; }

// 0 for a temperature outside -60 ... 4000 C, 61535 below the curve, 4001
// above it.
bool isOutOfCurveAD(uint16_t ad) { return ad == 0 || ad == 61535 || ad == 4001; }

}  // namespace irtemp::test
