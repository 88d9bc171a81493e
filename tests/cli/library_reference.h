#pragma once

// What the library gives, through its public C++ API, for the files and
// regions of the tool's tests: the tool's job (parsing, formatting, units,
// files, exit codes) is checked against these results. The library's own
// results are checked by definition elsewhere (tests/measure, tests/calculator).

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>
#include <irtemp/measurement.hpp>

namespace irtemp::test {

// The temperatures of the file's frame, measured with the measurement
// options given as on the tool's command line ({"--emissivity", "0.1", ...},
// plain numbers) over the parameters the file is measured with.
TemperatureFrame libraryFrame(const std::string& path, const std::vector<std::string>& options = {});

// The pixels of a region given as the tool takes it ("rect", "10,20,30,40").
RegionPixels libraryRegion(const std::string& kind, const std::string& text);

Statistics libraryStatistics(const TemperatureFrame& frame, const RegionPixels& pixels,
                             const StatisticsOptions& options = {});

// The tool's JSON of statistics in degrees Celsius is the library's, number
// for number: counts, the extremes and their pixels, mean, deviation and
// median.
void expectStats(const nlohmann::json& j, const Statistics& s);

}  // namespace irtemp::test
