// irtemp stats: the library's minimum, maximum, mean, deviation and median
// over the measured pixels of the frame or a rectangle, and its counts of
// the pixels left out, as the tool reports them.

#include "cli_fixture.h"
#include "library_reference.h"

namespace irtemp::test {
namespace {

using CliStats = CliTest;

// The library's own result is checked first: 10 pixels below the curve and 5 above prove that the
// scene holds both kinds, so the comparison at the end cannot pass with nothing left out.
TEST_F(CliStats, WholeFrameLeavesOutTheOutOfRangePixels) {
  const ToolRun run = runTool({"stats", scene(), "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json j = parseJson(run.out);
  const Statistics s = libraryStatistics(libraryFrame(scene()), wholeFrame());
  EXPECT_EQ(s.leftOut.belowCurve, 10u);
  EXPECT_EQ(s.leftOut.aboveCurve, 5u);
  EXPECT_EQ(s.minimum->x, ScenePixels::MIN_X);
  EXPECT_EQ(s.maximum->y, ScenePixels::MAX_Y);
  // The area counts all its pixels, left out or not: 160 x 120 = 19200, of which 15 have no
  // temperature.
  EXPECT_EQ(j.at("pixels").get<size_t>(), 19200u);
  expectStats(j, s);
}

TEST_F(CliStats, RectangleCoversOnlyItsPixels) {
  struct Rect {
    int x, y, w, h;
  };
  // The first rectangle takes in the 15 out-of-range pixels at the start of row 0, the third is
  // the single last pixel of the 160 x 120 frame, and the fourth spells out the whole frame.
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
    expectStats(j, libraryStatistics(libraryFrame(scene()), libraryRegion("rect", rect)));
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
  // The same options go to the library, since both sides must convert with the same parameters to
  // agree.
  const Statistics s = libraryStatistics(libraryFrame(scene(), options), wholeFrame());
  // Without this guard the test would still pass if the options left no pixel without an object
  // temperature.
  EXPECT_GT(s.leftOut.noObjectTemperature, 0u);
  expectStats(parseJson(run.out), s);
}

// The first 15 pixels of row 0 are exactly the 10 below and the 5 above the curve, so none is
// measured. The run still succeeds, and the temperatures are null, because a 0 would read as a
// real one.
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
  // The leading " at " and the line end pin the whole position: 137, 90 would not match.
  EXPECT_NE(run.out.find(" at 37, 90\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" at 123, 45\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace irtemp::test
