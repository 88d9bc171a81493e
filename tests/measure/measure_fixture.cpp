/*
 * Builds inputs for the measurement tests and works out the results to compare with. Frames are
 * assembled straight from vectors, while a radiometric file is encoded in memory and parsed again,
 * so it passes through the library's writer and reader. The statistics are computed here with
 * plain loops and a sort, independent of the library's own measurement functions.
 */
#include "measure_fixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include <irtemp/writer.hpp>

namespace irtemp::test {

irtemp::TemperatureFrame frameOf(int width, int height, std::vector<float> temps, std::vector<Outcome> outcomes,
                                 std::vector<uint16_t> ad) {
  irtemp::TemperatureFrame f;
  f.width = width;
  f.height = height;
  // Must come before temps is moved from, since its size gives the number of outcomes.
  if (outcomes.empty()) outcomes.assign(temps.size(), Outcome::Measured);
  f.temps = std::move(temps);
  f.outcomes = std::move(outcomes);
  f.ad = std::move(ad);
  return f;
}

irtemp::TemperatureFrame withRankingAd(irtemp::TemperatureFrame frame) {
  std::map<float, uint16_t> rank;
  for (float t : frame.temps) rank[t] = 0;
  uint16_t next = 100;
  // The map iterates in ascending order, so temperatures 20, 10, 20 get the AD values 114, 107,
  // 114. Up to 9347 distinct temperatures fit before the 16-bit value wraps and breaks the
  // ranking.
  for (auto& entry : rank) entry.second = next += 7;
  frame.ad.clear();
  for (float t : frame.temps) frame.ad.push_back(rank[t]);
  return frame;
}

irtemp::RadiometricFile radiometricFile(const std::vector<uint16_t>& ad, std::optional<int32_t> shutterShift) {
  irtemp::NewFrame frame;
  frame.curve = irtemp::CalibrationCurve{};
  frame.curve.pointCount = 2;
  frame.curve.pointAD[0] = 1000;
  frame.curve.pointTemp[0] = 0;
  frame.curve.pointAD[1] = 60000;
  frame.curve.pointTemp[1] = 500;
  frame.shutterShift = shutterShift;
  frame.ad = ad;
  irtemp::NewRadiometricFile file;
  file.jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
  file.frames.push_back(frame);
  irtemp::Result<std::vector<uint8_t>> bytes = irtemp::encodeRadiometricFile(file);
  // Throws because a function that returns a value cannot use GoogleTest's ASSERT macros.
  if (!bytes) throw std::runtime_error("encodeRadiometricFile: " + bytes.error().message);
  irtemp::Result<irtemp::RadiometricFile> opened = irtemp::RadiometricFile::fromBytes(std::move(bytes).value());
  if (!opened) throw std::runtime_error("fromBytes: " + opened.error().message);
  return std::move(opened).value();
}

// The mask needs an entry for each temperature. With no measured pixel selected, the defaults of
// Expected come back.
Expected expectedStatistics(const irtemp::TemperatureFrame& frame, const std::vector<uint8_t>& mask) {
  Expected e;
  double sum = 0.0;
  for (size_t i = 0; i < frame.temps.size(); ++i) {
    if (!mask[i] || frame.outcomes[i] != Outcome::Measured) continue;
    const float t = frame.temps[i];
    // Strict comparisons keep the first of equal extremes: 5, 3, 3 gives minimumAt 1.
    if (e.measured == 0 || t < e.minimum) {
      e.minimum = t;
      e.minimumAt = i;
    }
    if (e.measured == 0 || t > e.maximum) {
      e.maximum = t;
      e.maximumAt = i;
    }
    sum += t;
    e.sorted.push_back(t);
    ++e.measured;
  }
  if (e.measured == 0) return e;
  e.mean = sum / static_cast<double>(e.measured);
  // A second pass, because the deviations need the finished mean. The divisor is the full count,
  // not one less: 1, 2, 3, 4 gives sqrt(5 / 4).
  double squares = 0.0;
  for (size_t i = 0; i < frame.temps.size(); ++i) {
    if (!mask[i] || frame.outcomes[i] != Outcome::Measured) continue;
    const double d = static_cast<double>(frame.temps[i]) - e.mean;
    squares += d * d;
  }
  e.standardDeviation = std::sqrt(squares / static_cast<double>(e.measured));
  std::sort(e.sorted.begin(), e.sorted.end());
  const size_t n = e.measured;
  e.median = n % 2 == 1 ? e.sorted[n / 2] : (e.sorted[n / 2 - 1] + e.sorted[n / 2]) / 2.0;
  return e;
}

}  // namespace irtemp::test
