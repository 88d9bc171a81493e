// cold_conversions: the conversions in the floor of the sequence benchmarks
// (sequence_bench, cli_frames_speed): the whole-frame conversion of every
// frame of a sequence by one object whose parameters change before each
// frame, so that each frame converts with a cold table of results, as each
// frame of a sequence has a curve and shutter shift of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

namespace irtemp::bench {

class ColdConversions {
 public:
  // Opens the sequence at path and takes every frame's AD values; error()
  // says why when it cannot.
  explicit ColdConversions(const std::string& path);

  bool ok() const { return m_file.has_value(); }
  const std::string& error() const { return m_error; }
  // The opened sequence (while ok()).
  const RadiometricFile& file() const { return *m_file; }

  // Converts every frame once; the sum of one temperature of each, so that
  // no conversion can be left out.
  float convertAll();

 private:
  std::optional<RadiometricFile> m_file;
  std::string m_error;
  std::vector<std::vector<uint16_t>> m_ads;
  Parameters m_parameters;
  std::vector<float> m_temps;
  std::vector<Outcome> m_outcomes;
  bool m_flip = false;
};

}  // namespace irtemp::bench
