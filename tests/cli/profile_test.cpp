// irtemp profile: the tool's job over the library's line profile: the
// points come out as the library gives them, each temperature or outcome
// written as text, CSV and JSON, the distance as the float nearest to it.

#include <irtemp/irtemp.hpp>
#include <irtemp/measurement.hpp>

#include "cli_fixture.h"

namespace irtemp::test {
namespace {

// The order of the ends matters: the first is the line's start, so 0,0 to 30,0 and 30,0 to 0,0 are
// separate cases.
struct LineCase {
  int x1, y1, x2, y2;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of LineCase. A failing case then prints as "0,0 30,0" and not as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2; }

class CliProfile : public CliTest, public ::testing::WithParamInterface<LineCase> {};

// Along row 0 (beyond the curve, then measured), steep and shallow lines
// both ways, one point, the whole diagonal.
const LineCase LINE_CASES[] = {{0, 0, 30, 0},  {30, 0, 0, 0},     {5, 5, 7, 40},    {150, 100, 20, 90},
                               {80, 60, 80, 60}, {0, 119, 159, 0}, {159, 119, 0, 0}, {12, 3, 13, 100}};

// Runs the tool twice on the same line, once for JSON and once for CSV, then computes the profile
// in-process with lineProfile and holds both outputs against it point by point.
TEST_P(CliProfile, GivesTheLibrarysProfilePointForPoint) {
  const LineCase& c = GetParam();
  const std::string from = std::to_string(c.x1) + "," + std::to_string(c.y1);
  const std::string to = std::to_string(c.x2) + "," + std::to_string(c.y2);
  const ToolRun run = runTool({"profile", scene(), from, to, "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const ToolRun csv = runTool({"profile", scene(), from, to, "--csv"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const nlohmann::json j = parseJson(run.out);
  EXPECT_EQ(j.at("line"), (nlohmann::json{{"x1", c.x1}, {"y1", c.y1}, {"x2", c.x2}, {"y2", c.y2}}));
  EXPECT_EQ(j.at("unit"), "C");

  Result<RadiometricFile> file = RadiometricFile::open(scene());
  ASSERT_TRUE(file.ok());
  const Result<std::vector<ProfilePoint>> profile = lineProfile(file->temperatures(), LineRegion{c.x1, c.y1, c.x2, c.y2});
  ASSERT_TRUE(profile.ok());
  const nlohmann::json& points = j.at("points");
  const std::vector<std::string> rows = linesOf(csv.out);
  // Both sizes are asserted before the loop, which indexes points and rows without a check. The
  // CSV has one row more than the profile, its header, so point i is found at rows[i + 1].
  ASSERT_EQ(points.size(), profile->size());
  ASSERT_EQ(rows.size(), profile->size() + 1);
  for (size_t i = 0; i < profile->size(); ++i) {
    const ProfilePoint& q = (*profile)[i];
    const nlohmann::json& p = points[i];
    ASSERT_EQ(p.at("index").get<int>(), q.index);
    ASSERT_EQ(p.at("x").get<int>(), q.x) << i;
    ASSERT_EQ(p.at("y").get<int>(), q.y) << i;
    // The library's distance is narrowed here because the tool writes the nearest float; the
    // comparisons below then allow no tolerance.
    const float distance = static_cast<float>(q.distance);
    EXPECT_EQ(bitsOf(p.at("distance").get<float>()), bitsOf(distance)) << i;
    EXPECT_EQ(p.at("outcome"), outcomeText(q.outcome)) << i;
    const bool measured = q.outcome == Outcome::Measured;
    if (measured) {
      EXPECT_EQ(bitsOf(p.at("temperature").get<float>()), bitsOf(q.temp)) << i;
    } else {
      // A point that was not measured still has its entry, with a null temperature in JSON and an
      // empty cell in CSV; only the outcome tells why.
      EXPECT_TRUE(p.at("temperature").is_null()) << i;
    }
    // The CSV row: the same point, the distance and the temperature in the
    // shortest text that reads back as their floats.
    EXPECT_EQ(rows[i + 1], std::to_string(q.index) + "," + std::to_string(q.x) + "," + std::to_string(q.y) + "," +
                               shortestText(distance) + "," + (measured ? shortestText(q.temp) : "") + "," +
                               outcomeText(q.outcome));
  }
}

// The TEST_P body runs only through this instantiation, once for each entry of LINE_CASES.
INSTANTIATE_TEST_SUITE_P(Lines, CliProfile, ::testing::ValuesIn(LINE_CASES));

using CliProfileForms = CliTest;

TEST_F(CliProfileForms, TextAndCsvShowTemperaturesOrOutcomes) {
  // Pixels 8 ... 16 of row 0: two below the curve, five above it, two
  // measured.
  const ToolRun text = runTool({"profile", scene(), "8,0", "16,0"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  ReferenceFile ref(scene());
  const std::vector<std::string> lines = linesOf(text.out);
  // Two heading lines, then one row for each pixel with both ends included: 16 - 8 + 1 = 9.
  ASSERT_EQ(lines.size(), 2u + 9u) << text.out;
  EXPECT_EQ(lines[0], "line              8, 0 to 16, 0 (9 pixels)");
  EXPECT_EQ(lines[1].rfind("index  x ", 0), 0u) << lines[1];
  // With the headings dropped, rows[i] is pixel 8 + i: rows[0] is pixel 8, rows[2] pixel 10 and
  // rows[8] pixel 16.
  const std::vector<std::string> rows(lines.begin() + 2, lines.end());
  EXPECT_NE(rows[0].find("below the curve"), std::string::npos) << rows[0];
  EXPECT_NE(rows[2].find("above the curve"), std::string::npos) << rows[2];
  const float last = ref.spotTemp(sceneAD(16, 0));
  // Makes sure that pixel 16 has a real temperature before its value is expected in the text and,
  // in kelvin, in the CSV.
  ASSERT_EQ(ref.outcome(sceneAD(16, 0)), "measured");
  EXPECT_NE(rows[8].find(shortestText(last) + " \u00b0C"), std::string::npos) << rows[8];

  const ToolRun csv = runTool({"profile", scene(), "8,0", "16,0", "--csv", "--unit", "K"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const std::vector<std::string> csvLines = linesOf(csv.out);
  ASSERT_EQ(csvLines.size(), 1u + 9u) << csv.out;
  EXPECT_EQ(csvLines[0], "index,x,y,distance,temperature,outcome");
  // The two commas in a row are the empty temperature cell of a point below the curve.
  EXPECT_EQ(csvLines[1], "0,8,0,0,,below the curve");
  // The sum is formed in double and narrowed once at the end; adding in float could round to a
  // neighbouring value and change the shortest text.
  const std::string kelvin = shortestText(static_cast<float>(static_cast<double>(last) + 273.15));
  EXPECT_EQ(csvLines[9], "8,16,0,8," + kelvin + ",measured");
}

TEST_F(CliProfileForms, MeasuresWithTheOptionsAndTheFrameGiven) {
  const nlohmann::json j =
      parseJson(runTool({"profile", sample(), "90,101", "110,101", "--json", "--emissivity", "0.5"}).out);
  ReferenceFile ref(sample());
  // The reference needs the same emissivity as the tool's run before spotTemp is called, or the
  // temperatures would not match bit for bit.
  ref.applyOptions({"--emissivity", "0.5"});
  const std::vector<uint16_t> frame = ref.adFrame();
  ASSERT_EQ(j.at("points").size(), 21u);
  for (const nlohmann::json& point : j.at("points")) {
    // The frame is stored row by row, so pixel 90,101 lies at 101 * COLUMNS + 90.
    const uint16_t ad = frame[point.at("y").get<size_t>() * COLUMNS + point.at("x").get<size_t>()];
    // Asserted first, since a null temperature could not be read as a float on the next line.
    ASSERT_EQ(point.at("outcome"), "measured");
    EXPECT_EQ(bitsOf(point.at("temperature").get<float>()), bitsOf(ref.spotTemp(ad)));
  }
  // Frames count from 0, so in a file of one frame --frame 1 is already past the end.
  const ToolRun outside = runTool({"profile", sample(), "0,0", "1,1", "--frame", "1"});
  EXPECT_EQ(outside.exitCode, 2);
  EXPECT_EQ(outside.err, "irtemp: --frame 1: the file holds 1 frame (0)\n");
}

}  // namespace
}  // namespace irtemp::test
