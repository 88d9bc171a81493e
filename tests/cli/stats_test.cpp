// irtemp stats: minimum, maximum, mean and deviation over the measured
// pixels, computed here again from getSpotTemp of every pixel.

#include "cli_fixture.h"
#include "stats_reference.h"

namespace irtemp::test {
namespace {

using CliStats = CliTest;

TEST_F(CliStats, WholeFrameLeavesOutTheOutOfRangePixels) {
  const ToolRun run = runTool({"stats", scene(), "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json j = parseJson(run.out);
  ReferenceFile ref(scene());
  const Expected e = expectedStats(ref, sceneFrame(), rectPixels(0, 0, COLUMNS, ROWS).pixels);
  // These literals test the reference itself, so that an error it shares with the tool does not go
  // unseen.
  EXPECT_EQ(e.below, 10u);
  EXPECT_EQ(e.above, 5u);
  EXPECT_EQ(e.minX, ScenePixels::MIN_X);
  EXPECT_EQ(e.maxY, ScenePixels::MAX_Y);
  // 160 times 120: the pixels left out still count towards the total.
  EXPECT_EQ(j.at("pixels").get<size_t>(), 19200u);
  expectStats(j, e);
}

TEST_F(CliStats, RectangleCoversOnlyItsPixels) {
  struct Rect {
    int x, y, w, h;
  };
  // The first rectangle takes in the 15 out-of-range pixels, leaving 25 of its 40 measured. The
  // single pixel in the last corner is minimum and maximum at once, and the last case must match
  // the whole frame.
  for (const Rect r : {Rect{0, 0, 20, 2}, Rect{100, 40, 30, 10}, Rect{159, 119, 1, 1}, Rect{0, 0, 160, 120}}) {
    const std::string rect = std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
                             std::to_string(r.h);
    SCOPED_TRACE(rect);
    const ToolRun run = runTool({"stats", scene(), "--rect", rect, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json j = parseJson(run.out);
    EXPECT_EQ(j.at("rect").at("x").get<int>(), r.x);
    EXPECT_EQ(j.at("rect").at("height").get<int>(), r.h);
    // The area counts in full, whether or not its pixels can be measured.
    EXPECT_EQ(j.at("pixels").get<int>(), r.w * r.h);
    ReferenceFile ref(scene());
    expectStats(j, expectedStats(ref, sceneFrame(), rectPixels(r.x, r.y, r.w, r.h).pixels));
  }
}

TEST_F(CliStats, PixelsWithoutObjectTemperatureAreCountedUnderTheirOutcome) {
  // A low emissivity with a warm reflection leaves the coldest pixels no
  // radiation of their own: no object temperature.
  const std::vector<std::string> options = {"--emissivity", "0.1", "--reflected", "60"};
  std::vector<std::string> args = {"stats", scene(), "--json"};
  args.insert(args.end(), options.begin(), options.end());
  const ToolRun run = runTool(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ReferenceFile ref(scene());
  // Must come before expectedStats, which asks the reference for the outcome and temperature of
  // every pixel.
  ref.applyOptions(options);
  const Expected e = expectedStats(ref, sceneFrame(), rectPixels(0, 0, COLUMNS, ROWS).pixels);
  // Makes sure that the options really produce this outcome; with a count of 0 the comparison
  // below would not exercise it.
  EXPECT_GT(e.noObjectTemperature, 0u);
  expectStats(parseJson(run.out), e);
}

// The area is the start of the top row, 10 pixels below the curve and 5 above it, and nothing
// else. The JSON then holds null for the extremes and the mean, while the text report says so in a
// sentence.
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
  // The leading " at " and the line end keep the position from being found inside a longer one,
  // such as 137, 90 or 37, 901.
  EXPECT_NE(run.out.find(" at 37, 90\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" at 123, 45\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace irtemp::test
