/*
 * Computes expected results by calling the library directly on the same file, options and region
 * text that a test gives the tool. A frame and a set of pixels go into the statistics, and
 * expectStats then compares those with the tool's JSON. The functions that return a value use
 * EXPECT, because gtest's ASSERT can only return from a void function. After a failed open, parse
 * or calculation they return an empty value, so the caller runs on while its test is already
 * marked as failed.
 */
#include "library_reference.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "cli_fixture.h"

namespace irtemp::test {

TemperatureFrame libraryFrame(const std::string& path, const std::vector<std::string>& options) {
  Result<RadiometricFile> file = RadiometricFile::open(path);
  EXPECT_TRUE(file.ok()) << path;
  if (!file.ok()) return {};
  // Starting from the file's own parameters leaves those that no option names as they are.
  Parameters p = file->parameters();
  // Options are read in pairs, so {"--emissivity", "0.1"} takes one pass; a flag without a value
  // does not belong in the list.
  for (size_t i = 0; i + 1 < options.size(); i += 2) {
    bool known = false;
    for (const Parameter parameter : PARAMETER_ORDER) {
      if (options[i] != std::string("--") + parameterName(parameter)) continue;
      field(p, parameter) = std::strtof(options[i + 1].c_str(), nullptr);
      known = true;
    }
    EXPECT_TRUE(known) << options[i];
  }
  EXPECT_TRUE(file->setParameters(p).empty());
  return file->temperatures();
}

RegionPixels libraryRegion(const std::string& kind, const std::string& text) {
  RegionKind k = RegionKind::Rect;
  for (const RegionKind each : {RegionKind::Rect, RegionKind::Ellipse, RegionKind::Polygon, RegionKind::Line}) {
    if (kind == regionKindName(each)) k = each;
  }
  const Result<Region> region = parseRegion(k, text);
  EXPECT_TRUE(region.ok()) << kind << " " << text;
  if (!region.ok()) return {};
  Result<RegionPixels> pixels = regionPixels(*region);
  EXPECT_TRUE(pixels.ok()) << kind << " " << text;
  return pixels.ok() ? std::move(pixels).value() : RegionPixels{};
}

Statistics libraryStatistics(const TemperatureFrame& frame, const RegionPixels& pixels,
                             const StatisticsOptions& options) {
  Result<Statistics> s = statistics(frame, pixels, options);
  EXPECT_TRUE(s.ok());
  return s.ok() ? std::move(s).value() : Statistics{};
}

void expectStats(const nlohmann::json& j, const Statistics& s) {
  EXPECT_EQ(j.at("pixels").get<size_t>(), s.pixels);
  EXPECT_EQ(j.at("cut").get<bool>(), s.cut);
  EXPECT_EQ(j.at("measured").get<size_t>(), s.measured);
  ASSERT_EQ(j.at("left_out").size(), 3u);
  EXPECT_EQ(j.at("left_out").at("below the curve").get<size_t>(), s.leftOut.belowCurve);
  EXPECT_EQ(j.at("left_out").at("above the curve").get<size_t>(), s.leftOut.aboveCurve);
  EXPECT_EQ(j.at("left_out").at("no object temperature").get<size_t>(), s.leftOut.noObjectTemperature);
  // Without a measured pixel the tool must write null for these keys, and the return keeps the
  // dereferences below from running.
  if (s.measured == 0) {
    for (const char* key : {"min", "max", "mean", "stddev", "median"}) EXPECT_TRUE(j.at(key).is_null()) << key;
    return;
  }
  EXPECT_EQ(j.at("min").at("x").get<int>(), s.minimum->x);
  EXPECT_EQ(j.at("min").at("y").get<int>(), s.minimum->y);
  EXPECT_EQ(bitsOf(j.at("min").at("temperature").get<float>()), bitsOf(s.minimum->temp));
  EXPECT_EQ(j.at("max").at("x").get<int>(), s.maximum->x);
  EXPECT_EQ(j.at("max").at("y").get<int>(), s.maximum->y);
  EXPECT_EQ(bitsOf(j.at("max").at("temperature").get<float>()), bitsOf(s.maximum->temp));
  // These doubles are compared exactly, so the JSON must print enough digits to read back the same
  // value.
  EXPECT_EQ(j.at("mean").get<double>(), *s.mean);
  EXPECT_EQ(j.at("stddev").get<double>(), *s.standardDeviation);
  EXPECT_EQ(j.at("median").get<double>(), *s.median);
}

}  // namespace irtemp::test
