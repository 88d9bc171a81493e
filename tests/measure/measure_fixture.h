#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <irtemp/measurement.hpp>
#include <irtemp/radiometric_file.hpp>

namespace irtemp::test {

// The outcomes of the pixels of a frame, one letter each, for frames
// written out as tables.
constexpr Outcome M = Outcome::Measured;
constexpr Outcome L = Outcome::BelowCurve;
constexpr Outcome H = Outcome::AboveCurve;
constexpr Outcome E = Outcome::NoObjectTemperature;

// A frame of width x height made from the given rows: every value measured
// unless outcomes are given; ad left empty unless given.
irtemp::TemperatureFrame frameOf(int width, int height, std::vector<float> temps,
                                 std::vector<irtemp::Outcome> outcomes = {}, std::vector<uint16_t> ad = {});

// The frame with AD values that rank its measured temperatures: equal
// temperatures share a value, a higher temperature has a higher value.
irtemp::TemperatureFrame withRankingAd(irtemp::TemperatureFrame frame);

// A radiometric file of the standard frame made by the library's writer:
// a two-point curve from AD 1000 (0 C) to AD 60000 (500 C), default
// parameters, and the given shutter shift stored in the block (without one
// the shutter temperature of 25 C gives a shift of -28818).
irtemp::RadiometricFile radiometricFile(const std::vector<uint16_t>& ad, std::optional<int32_t> shutterShift = 0);

// The statistics as the definitions in measurement.hpp give them, the
// simplest way: the measured temperatures of mask in reading order, a full
// sort for the ranks.
struct Expected {
  size_t measured = 0;
  double mean = 0.0;
  double standardDeviation = 0.0;
  double median = 0.0;
  float minimum = 0.0f;
  float maximum = 0.0f;
  size_t minimumAt = 0;  // index in reading order
  size_t maximumAt = 0;
  std::vector<double> sorted;
};
Expected expectedStatistics(const irtemp::TemperatureFrame& frame, const std::vector<uint8_t>& mask);

// The message of a failed result, or "" for a value.
template <typename T>
std::string errorText(const irtemp::Result<T>& r) {
  return r ? std::string() : r.error().message;
}

}  // namespace irtemp::test
