// irtemp profile: the pixels of Bresenham's line in drawing order with
// getSpotTemp of each, or its outcome, as text, CSV and JSON.

#include <cmath>
#include <cstdlib>

#include "cli_fixture.h"
#include "irtemp_cli/reporting.h"

namespace irtemp::test {
namespace {

struct LinePixel {
  int x, y;
};

// The line by its definition.
std::vector<LinePixel> bresenham(int x1, int y1, int x2, int y2) {
  // dy is kept negative, so that one error term serves both axes and steep and shallow lines need
  // no separate branches.
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy, x = x1, y = y1;
  std::vector<LinePixel> pixels;
  for (;;) {
    pixels.push_back({x, y});
    // The test comes after the push, so a line whose ends coincide still gives its one pixel.
    if (x == x2 && y == y2) return pixels;
    // Both conditions use the error from before the step. Taking 2 * err again after the x step
    // would change which lines move diagonally.
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}

struct LineCase {
  int x1, y1, x2, y2;
};
// GoogleTest finds this by its name and the argument's type, and prints the ends of the line in a
// failure instead of the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2; }

class CliProfile : public CliTest, public ::testing::WithParamInterface<LineCase> {};

// Along row 0 (beyond the curve, then measured), steep and shallow lines
// both ways, one point, the whole diagonal.
const LineCase LINE_CASES[] = {{0, 0, 30, 0},  {30, 0, 0, 0},     {5, 5, 7, 40},    {150, 100, 20, 90},
                               {80, 60, 80, 60}, {0, 119, 159, 0}, {159, 119, 0, 0}, {12, 3, 13, 100}};

// Rebuilds the line here and compares it point by point with the tool's JSON. Order matters: a
// line and its reverse are separate cases and each must start at its own first end.
TEST_P(CliProfile, VisitsTheLinesPixelsInOrder) {
  const LineCase& c = GetParam();
  const std::string from = std::to_string(c.x1) + "," + std::to_string(c.y1);
  const std::string to = std::to_string(c.x2) + "," + std::to_string(c.y2);
  const ToolRun run = runTool({"profile", scene(), from, to, "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json j = parseJson(run.out);
  EXPECT_EQ(j.at("line"), (nlohmann::json{{"x1", c.x1}, {"y1", c.y1}, {"x2", c.x2}, {"y2", c.y2}}));
  const std::vector<LinePixel> line = bresenham(c.x1, c.y1, c.x2, c.y2);
  const nlohmann::json& points = j.at("points");
  // Has to stop the test on a mismatch, because the loop below indexes points by the length of the
  // expected line.
  ASSERT_EQ(points.size(), line.size());
  ReferenceFile ref(scene());
  for (size_t i = 0; i < line.size(); ++i) {
    const nlohmann::json& p = points[i];
    ASSERT_EQ(p.at("index").get<size_t>(), i);
    ASSERT_EQ(p.at("x").get<int>(), line[i].x) << i;
    ASSERT_EQ(p.at("y").get<int>(), line[i].y) << i;
    const double dx = line[i].x - c.x1, dy = line[i].y - c.y1;
    // The distance is measured straight from the first pixel and is not a count of steps: a pixel
    // 3 across and 4 down is at 5. The comparison is exact.
    EXPECT_EQ(p.at("distance").get<double>(), std::sqrt(dx * dx + dy * dy));
    const uint16_t ad = sceneAD(line[i].x, line[i].y);
    ASSERT_EQ(p.at("outcome"), ref.outcome(ad));
    // A temperature is given only for a measured pixel. Otherwise the key is still there but null,
    // and the outcome tells why.
    if (ref.outcome(ad) == "measured") {
      EXPECT_EQ(bitsOf(p.at("temperature").get<float>()), bitsOf(ref.spotTemp(ad))) << i;
    } else {
      EXPECT_TRUE(p.at("temperature").is_null()) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, CliProfile, ::testing::ValuesIn(LINE_CASES));

using CliProfileForms = CliTest;

TEST_F(CliProfileForms, TextAndCsvShowTemperaturesOrOutcomes) {
  // Pixels 8 ... 16 of row 0: two below the curve, five above it, two
  // measured.
  const ToolRun text = runTool({"profile", scene(), "8,0", "16,0"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  ReferenceFile ref(scene());
  const std::vector<std::string> lines = linesOf(text.out);
  // Two heading lines, then columns 8 to 16 with both ends, which makes nine rows. Row i is
  // therefore column 8 + i: rows[2] is column 10 and rows[8] is column 16.
  ASSERT_EQ(lines.size(), 2u + 9u) << text.out;
  EXPECT_EQ(lines[0], "line              8, 0 to 16, 0 (9 pixels)");
  EXPECT_EQ(lines[1].rfind("index  x ", 0), 0u) << lines[1];
  const std::vector<std::string> rows(lines.begin() + 2, lines.end());
  EXPECT_NE(rows[0].find("below the curve"), std::string::npos) << rows[0];
  EXPECT_NE(rows[2].find("above the curve"), std::string::npos) << rows[2];
  const float last = ref.spotTemp(sceneAD(16, 0));
  ASSERT_EQ(ref.outcome(sceneAD(16, 0)), "measured");
  EXPECT_NE(rows[8].find(cli::formatFloat(last) + " \u00b0C"), std::string::npos) << rows[8];

  const ToolRun csv = runTool({"profile", scene(), "8,0", "16,0", "--csv", "--unit", "K"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const std::vector<std::string> csvLines = linesOf(csv.out);
  ASSERT_EQ(csvLines.size(), 1u + 9u) << csv.out;
  EXPECT_EQ(csvLines[0], "index,x,y,distance,temperature,outcome");
  // The temperature field stays empty between its commas, so the outcome keeps its column.
  EXPECT_EQ(csvLines[1], "0,8,0,0,,below the curve");
  // The float is widened before 273.15 is added and rounded back once, as the printed digits
  // depend on where the rounding happens.
  const std::string kelvin = cli::formatFloat(static_cast<float>(static_cast<double>(last) + 273.15));
  EXPECT_EQ(csvLines[9], "8,16,0,8," + kelvin + ",measured");
}

TEST_F(CliProfileForms, MeasuresWithTheOptionsAndTheFrameGiven) {
  const nlohmann::json j =
      parseJson(runTool({"profile", sample(), "90,101", "110,101", "--json", "--emissivity", "0.5"}).out);
  ReferenceFile ref(sample());
  // The reference gets the same option as the tool, otherwise it would measure with the parameters
  // stored in the file.
  ref.applyOptions({"--emissivity", "0.5"});
  const std::vector<uint16_t> frame = ref.adFrame();
  ASSERT_EQ(j.at("points").size(), 21u);
  for (const nlohmann::json& point : j.at("points")) {
    // The frame is stored row by row, so the index is y * COLUMNS + x.
    const uint16_t ad = frame[point.at("y").get<size_t>() * COLUMNS + point.at("x").get<size_t>()];
    ASSERT_EQ(point.at("outcome"), "measured");
    EXPECT_EQ(bitsOf(point.at("temperature").get<float>()), bitsOf(ref.spotTemp(ad)));
  }
  const ToolRun outside = runTool({"profile", sample(), "0,0", "1,1", "--frame", "1"});
  // Frames count from 0, so 1 is already past the end of a file with one frame. The tool refuses
  // it with exit code 2 and names the frames there are.
  EXPECT_EQ(outside.exitCode, 2);
  EXPECT_EQ(outside.err, "irtemp: --frame 1: the file holds 1 frame (0)\n");
}

}  // namespace
}  // namespace irtemp::test
