// irtemp stats: minimum, maximum, mean and deviation over the measured
// pixels, computed here again from getSpotTemp of every pixel.

#include <cmath>

#include "cli_fixture.h"

namespace irtemp::test {
namespace {

struct Expected {
  size_t measured = 0, below = 0, above = 0, noObjectTemperature = 0;
  int minX = -1, minY = -1, maxX = -1, maxY = -1;
  float minTemp = 0, maxTemp = 0;
  double mean = 0, stddev = 0;
};

// What the statistics must be, from the exports pixel by pixel.
Expected expectedStats(const ReferenceFile& ref, const std::vector<uint16_t>& frame, int x0, int y0, int w, int h) {
  Expected e;
  std::vector<float> measured;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      const uint16_t ad = frame[static_cast<size_t>(y) * COLUMNS + x];
      const std::string outcome = ref.outcome(ad);
      if (outcome == "below the curve") ++e.below;
      if (outcome == "above the curve") ++e.above;
      if (outcome == "no object temperature") ++e.noObjectTemperature;
      if (outcome != "measured") continue;
      const float t = ref.spotTemp(ad);
      if (measured.empty() || t < e.minTemp) e.minTemp = t, e.minX = x, e.minY = y;
      if (measured.empty() || t > e.maxTemp) e.maxTemp = t, e.maxX = x, e.maxY = y;
      measured.push_back(t);
    }
  }
  e.measured = measured.size();
  if (measured.empty()) return e;
  double sum = 0;
  for (float t : measured) sum += t;
  e.mean = sum / measured.size();
  double squares = 0;
  for (float t : measured) squares += (t - e.mean) * (t - e.mean);
  e.stddev = std::sqrt(squares / measured.size());
  return e;
}

void expectStats(const nlohmann::json& j, const Expected& e) {
  EXPECT_EQ(j.at("measured").get<size_t>(), e.measured);
  ASSERT_EQ(j.at("left_out").size(), 3u);
  EXPECT_EQ(j.at("left_out").at("below the curve").get<size_t>(), e.below);
  EXPECT_EQ(j.at("left_out").at("above the curve").get<size_t>(), e.above);
  EXPECT_EQ(j.at("left_out").at("no object temperature").get<size_t>(), e.noObjectTemperature);
  EXPECT_EQ(j.at("measured").get<size_t>() + e.below + e.above + e.noObjectTemperature,
            j.at("pixels").get<size_t>());
  ASSERT_GT(e.measured, 0u);
  EXPECT_EQ(j.at("min").at("x").get<int>(), e.minX);
  EXPECT_EQ(j.at("min").at("y").get<int>(), e.minY);
  EXPECT_EQ(bitsOf(j.at("min").at("temperature").get<float>()), bitsOf(e.minTemp));
  EXPECT_EQ(j.at("max").at("x").get<int>(), e.maxX);
  EXPECT_EQ(j.at("max").at("y").get<int>(), e.maxY);
  EXPECT_EQ(bitsOf(j.at("max").at("temperature").get<float>()), bitsOf(e.maxTemp));
  EXPECT_NEAR(j.at("mean").get<double>(), e.mean, 1e-9 * std::fabs(e.mean));
  EXPECT_NEAR(j.at("stddev").get<double>(), e.stddev, 1e-9 * e.stddev);
}

using CliStats = CliTest;

TEST_F(CliStats, WholeFrameLeavesOutTheOutOfRangePixels) {
  const ToolRun run = runTool({"stats", scene(), "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json j = parseJson(run.out);
  ReferenceFile ref(scene());
  const Expected e = expectedStats(ref, sceneFrame(), 0, 0, COLUMNS, ROWS);
  EXPECT_EQ(e.below, 10u);
  EXPECT_EQ(e.above, 5u);
  EXPECT_EQ(e.minX, ScenePixels::MIN_X);
  EXPECT_EQ(e.maxY, ScenePixels::MAX_Y);
  EXPECT_EQ(j.at("pixels").get<size_t>(), 19200u);
  expectStats(j, e);
}

TEST_F(CliStats, RectangleCoversOnlyItsPixels) {
  struct Rect {
    int x, y, w, h;
  };
  for (const Rect r : {Rect{0, 0, 20, 2}, Rect{100, 40, 30, 10}, Rect{159, 119, 1, 1}, Rect{0, 0, 160, 120}}) {
    const std::string rect = std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
                             std::to_string(r.h);
    SCOPED_TRACE(rect);
    const ToolRun run = runTool({"stats", scene(), "--rect", rect, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json j = parseJson(run.out);
    EXPECT_EQ(j.at("rect").at("x").get<int>(), r.x);
    EXPECT_EQ(j.at("rect").at("height").get<int>(), r.h);
    EXPECT_EQ(j.at("pixels").get<int>(), r.w * r.h);
    ReferenceFile ref(scene());
    expectStats(j, expectedStats(ref, sceneFrame(), r.x, r.y, r.w, r.h));
  }
}

TEST_F(CliStats, PixelsWithoutObjectTemperatureAreCountedUnderTheirOutcome) {
  // A low emissivity with a warm reflection leaves the coldest pixels no
  // radiation of their own: no object temperature.
  const ToolRun run = runTool({"stats", scene(), "--json", "--emissivity", "0.1", "--reflected", "60"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ReferenceFile ref(scene());
  IRParaSetup p = ref.parameters();
  p.emissivity = 0.1f;
  p.reflectTemp = 60.0f;
  ref.setParameters(p);
  const Expected e = expectedStats(ref, sceneFrame(), 0, 0, COLUMNS, ROWS);
  EXPECT_GT(e.noObjectTemperature, 0u);
  expectStats(parseJson(run.out), e);
}

TEST_F(CliStats, AnAreaWithoutMeasuredPixelsHasNoTemperatures) {
  const ToolRun run = runTool({"stats", scene(), "--rect", "0,0,15,1", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json j = parseJson(run.out);
  EXPECT_EQ(j.at("measured").get<int>(), 0);
  EXPECT_EQ(j.at("left_out").at("below the curve").get<int>(), 10);
  EXPECT_EQ(j.at("left_out").at("above the curve").get<int>(), 5);
  EXPECT_TRUE(j.at("min").is_null());
  EXPECT_TRUE(j.at("mean").is_null());
  const ToolRun text = runTool({"stats", scene(), "--rect", "0,0,15,1"});
  EXPECT_NE(text.out.find("no pixel of the area has an object temperature"), std::string::npos) << text.out;
}

TEST_F(CliStats, TextReportGivesPositionsOfTheExtremes) {
  const ToolRun run = runTool({"stats", scene()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("left out          15 pixels (below the curve 10, above the curve 5, no object "
                         "temperature 0)\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(" at 37, 90\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" at 123, 45\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace irtemp::test
