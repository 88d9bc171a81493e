// irtemp stats over regions: rectangles, ellipses and polygons at the
// frame's edges, with fractional coordinates and without a measured pixel,
// reported as the library measures them; the JSON of one region and of
// several; percentiles, histograms and thresholds given in the unit; text,
// CSV rows and the summary's region columns.

#include <cstdlib>
#include <sstream>

#include "cli_fixture.h"
#include "library_reference.h"

namespace irtemp::test {
namespace {

// Runs the tool as a user would and holds its output against statistics computed through the
// library for the same shape and coordinate text. A table of shapes at and over the edges of the
// 160 x 120 frame drives one parameterized test, which checks the JSON and the first line of the
// text. The tests after it build on that: a list of regions is compared with single runs, and CSV
// rows and the summary with the JSON of the same arguments. Many expected numbers rest on the
// scene's first row, where the first 15 pixels have no temperature, so changing the scene means
// working them out again.
struct RegionCase {
  const char* name;
  const char* kind;
  const char* text;
};
// googletest finds this by the argument's namespace and prints it when a case fails; without it
// the struct would be shown as raw bytes, which here are mostly pointers.
void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.kind << " " << c.text; }

// The text goes to the tool and to libraryRegion unchanged, so both read the same characters.
// RectOverTheTopRow keeps rows 0 and 1, which is 40 pixels, 25 of them measured. In
// EllipseTouchingCentres the only pixel centre of the frame that can belong is (159, 60), half a
// pixel from the centre with a radius of 0.5, so the case passes only if a centre on the outline
// counts as inside.
const RegionCase REGION_CASES[] = {
    {"RectAtTheBottomRightCorner", "rect", "150,110,20,20"},  // cut to 10 x 10
    {"RectOfOnePixel", "rect", "80,60,1,1"},
    {"RectOverTheTopRow", "rect", "0,-3,20,5"},             // cut: rows -3 ... -1 lie outside
    {"EllipseWithFractions", "ellipse", "80.5,60.25,5.2,3.1"},
    {"EllipseAtTheCorner", "ellipse", "0,0,6,4"},            // a quarter inside
    {"EllipseTouchingCentres", "ellipse", "159.5,60,0.5,30"},  // (159, 60) lies on it; (160, 60) outside the frame
    {"EllipseAtTheBottomEdge", "ellipse", "40,119,10,2.5"},
    {"TriangleWithCentresOnItsEdges", "polygon", "10,10,30,10,10,30"},
    {"TriangleWithFractions", "polygon", "40.5,40.5,60.5,40.5,50.5,55.5"},
    {"PolygonOverTheCorner", "polygon", "-10,-10,20,-10,-10,20"},
    {"ConcavePolygon", "polygon", "100,20,120,20,120,40,110,30,100,40"},
    {"BowTie", "polygon", "0,50,20,70,20,50,0,70"},
    {"PolygonAlongTheRightEdge", "polygon", "159,0,170,0,170,119,159,119"},
};

class CliRegion : public CliTest, public ::testing::WithParamInterface<RegionCase> {};

// Two runs for each shape, one for the JSON and one for the text. Coordinates are passed as an
// argument of their own, so "-10,-10,20,-10,-10,20" also needs the tool to take a value that
// begins with a minus sign.
TEST_P(CliRegion, ReportsTheLibrarysPixelsAndTheirStatistics) {
  const RegionCase& c = GetParam();
  const ToolRun run = runTool({"stats", scene(), std::string("--") + c.kind, c.text, "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const nlohmann::json j = parseJson(run.out);
  const RegionPixels shape = libraryRegion(c.kind, c.text);
  // Keeps a case from passing on an empty region, where the comparison of statistics would have
  // next to nothing to compare.
  ASSERT_GT(shape.count(), 0u);
  EXPECT_EQ(j.at("shape"), c.kind);
  EXPECT_EQ(j.at("coordinates"), c.text);
  // Besides "shape" and "coordinates" there is a key named after the shape itself, which holds the
  // numbers as read.
  EXPECT_TRUE(j.contains(c.kind)) << j.dump();
  expectStats(j, libraryStatistics(libraryFrame(scene()), shape));

  // The text says so when the region was cut.
  const ToolRun text = runTool({"stats", scene(), std::string("--") + c.kind, c.text});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  // Only the first line describes the region; the figures below it are left to the JSON half of
  // the test.
  const std::string area = text.out.substr(0, text.out.find('\n'));
  // Compares two truth values, so the note must be there for a cut region and must be missing for
  // one that lies wholly inside.
  EXPECT_EQ(area.find(", cut to the frame)") != std::string::npos, shape.cut) << area;
  // The search text stops before the plural so that it fits "(1 pixel" as well as "(100 pixels".
  // The opening parenthesis keeps a count of 10 from being found inside 110.
  EXPECT_NE(area.find("(" + std::to_string(shape.count()) + " pixel"), std::string::npos) << area;
}

// The last argument names each test after its table row instead of a bare index. googletest needs
// these names to be unique and made of letters and digits, which a new row must respect.
INSTANTIATE_TEST_SUITE_P(Shapes, CliRegion, ::testing::ValuesIn(REGION_CASES),
                         [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

using CliRegions = CliTest;

TEST_F(CliRegions, OneRegionKeepsTheShapeOfTheReportAndSeveralGiveAList) {
  // One rectangle: the keys of the whole frame's report, its coordinates
  // under "rect".
  const nlohmann::json whole = parseJson(runTool({"stats", scene(), "--json"}).out);
  const nlohmann::json one = parseJson(runTool({"stats", scene(), "--rect", "10,20,30,40", "--json"}).out);
  // Checked in one direction only: the region's report may add keys, such as "shape", but may not
  // lose any that the whole frame has.
  for (const auto& [key, value] : whole.items()) EXPECT_TRUE(one.contains(key)) << key;
  // A braced list whose elements are all pairs beginning with a string becomes a JSON object;
  // other braced lists, such as the vertices further down, become arrays.
  EXPECT_EQ(one.at("rect"), (nlohmann::json{{"x", 10}, {"y", 20}, {"width", 30}, {"height", 40}}));
  EXPECT_FALSE(whole.contains("shape"));

  // Several: "regions", in the order given, each its shape and coordinates
  // as given (not as read: "1e1" stays) beside the report of that region
  // alone.
  const std::vector<std::pair<std::string, std::string>> given = {
      {"ellipse", "80.50,60,1e1,5"}, {"rect", "10,20,30,40"}, {"polygon", "1,1,50,1,25,40"}, {"rect", "0,0,15,1"}};
  // The shapes are interleaved, with a rect in second and in fourth place, so a tool that gathered
  // its regions by kind would give another order and fail.
  std::vector<std::string> args = {"stats", scene(), "--json"};
  for (const auto& [kind, text] : given) {
    args.push_back("--" + kind);
    args.push_back(text);
  }
  const ToolRun run = runTool(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json j = parseJson(run.out);
  // "regions" is the only key at the top, so no figures of the whole frame stand beside the list.
  ASSERT_EQ(j.size(), 1u) << j.dump();
  const nlohmann::json& regions = j.at("regions");
  ASSERT_EQ(regions.size(), given.size());
  for (size_t k = 0; k < given.size(); ++k) {
    SCOPED_TRACE(given[k].second);
    EXPECT_EQ(regions[k].at("shape"), given[k].first);
    EXPECT_EQ(regions[k].at("coordinates"), given[k].second);
    // Compares the whole object, so every key a single run reports must be in the list's entry
    // with the same value, and no other.
    EXPECT_EQ(regions[k], parseJson(runTool({"stats", scene(), "--" + given[k].first, given[k].second, "--json"}).out));
  }
  // Here the numbers are as read: "80.50" is 80.5 and "1e1" is 10, while "coordinates" above kept
  // the spelling.
  EXPECT_EQ(regions[0].at("ellipse"), (nlohmann::json{{"cx", 80.5}, {"cy", 60.0}, {"rx", 10.0}, {"ry", 5.0}}));
  EXPECT_EQ(regions[2].at("polygon").at("vertices"), (nlohmann::json{{1.0, 1.0}, {50.0, 1.0}, {25.0, 40.0}}));
  // The last holds no measured pixel.
  EXPECT_EQ(regions[3].at("measured"), 0);
  // The rect 0,0,15,1 covers exactly the 15 pixels of the first row without a temperature, so
  // there is no minimum to give and the key holds null instead of being left out.
  EXPECT_TRUE(regions[3].at("min").is_null());

  // With several files each object names its file.
  args.push_back(sample());
  // args now ends with a second file, so this must come after the run for one file. The top level
  // turns from an object into an array, one element for each file in the order given.
  const nlohmann::json files = parseJson(runTool(args).out);
  ASSERT_TRUE(files.is_array());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].at("file"), scene());
  // The regions of the first file must not change because another file is measured with it. The
  // second is another picture, so only the number of its regions is checked.
  EXPECT_EQ(files[0].at("regions"), regions);
  EXPECT_EQ(files[1].at("regions").size(), given.size());
}

TEST_F(CliRegions, TextReportsEachRegionInTurn) {
  const ToolRun run = runTool({"stats", scene(), "--rect", "150,0,11,1", "--ellipse", "80,60,3,2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Position 0 means the output begins with this line. Columns 150 to 160 are asked for and 159 is
  // the last, which leaves 10 of 11.
  EXPECT_EQ(run.out.find("area              11 x 1 at 150, 0 (10 pixels, cut to the frame)\n"), 0u) << run.out;
  const RegionPixels ellipse = libraryRegion("ellipse", "80,60,3,2");
  // The blank line before "area" separates the two reports. This ellipse lies inside the frame, so
  // its parenthesis closes right after the count.
  EXPECT_NE(run.out.find("\n\narea              ellipse 80,60,3,2 (" + std::to_string(ellipse.count()) +
                         " pixels)\n"),
            std::string::npos)
      << run.out;
}

// The ellipse spans x from 0 to 9 in row 0 alone, since a row away is twice its vertical radius of
// 0.5. Its end pixels 0 and 9 lie on the outline and count, which makes ten, all below the curve.
TEST_F(CliRegions, AreaWithoutMeasuredPixelHasNoTemperaturesButItsCounts) {
  // Row 0 of the scene: ten pixels below the curve, five above it.
  const ToolRun run = runTool({"stats", scene(), "--ellipse", "4.5,0,4.5,0.5", "--json", "--percentiles", "50",
                               "--above", "0", "--histogram", "4"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json j = parseJson(run.out);
  const RegionPixels shape = libraryRegion("ellipse", "4.5,0,4.5,0.5");
  // Ensures that the nulls and zeros below come from pixels without a temperature and not from a
  // region that holds no pixels.
  ASSERT_EQ(shape.count(), 10u);
  expectStats(j, libraryStatistics(libraryFrame(scene()), shape));
  EXPECT_EQ(j.at("left_out").at("below the curve"), 10);
  EXPECT_TRUE(j.at("percentiles").at(0).at("temperature").is_null());
  // A count over no measured pixels is a plain 0, but a share would divide by zero, so it is null.
  EXPECT_EQ(j.at("above").at(0).at("pixels"), 0);
  EXPECT_TRUE(j.at("above").at(0).at("share").is_null());
  EXPECT_TRUE(j.at("histogram").is_null());  // no range without a measured pixel
  // A range given makes a histogram of empty bins.
  const nlohmann::json ranged =
      parseJson(runTool({"stats", scene(), "--ellipse", "4.5,0,4.5,0.5", "--json", "--histogram", "2:0:10"}).out);
  EXPECT_EQ(ranged.at("histogram").at("counts"), (nlohmann::json{0, 0}));
}

// The figures asked for, given in the unit, are the library's in degrees
// Celsius, converted: percentiles, thresholds, the histogram and its range.
TEST_F(CliRegions, FiguresInTheUnitAreTheLibrarysConverted) {
  const TemperatureFrame frame = libraryFrame(scene());
  const RegionPixels shape = libraryRegion("ellipse", "100.5,60,30,25");
  // Asked in degrees Celsius once and used for both units, so the two runs of the loop are held
  // against the same counts.
  StatisticsOptions asked;
  asked.percentiles = {0, 2.5, 50, 97.5, 100};
  asked.above = {30.0};
  asked.below = {20.0};
  asked.histogram = HistogramOptions{7, 20.0, 30.0};
  const Statistics s = libraryStatistics(frame, shape, asked);
  // The loop dereferences optional percentiles and shares, which have values only when something
  // was measured. The ellipse covers about 2350 pixels (pi x 30 x 25), so 1000 leaves ample room.
  ASSERT_GT(s.measured, 1000u);
  struct Case {
    const char* unit;
    double (*fromCelsius)(double);
  };
  // The converted values are compared for exact equality, so the order of the operations matters:
  // t * 1.8 + 32 may differ from this in the last bit.
  const Case units[] = {{"C", [](double t) { return t; }}, {"F", [](double t) { return t * 9.0 / 5.0 + 32.0; }}};
  for (const Case& c : units) {
    SCOPED_TRACE(c.unit);
    // Thresholds and the histogram's ends in the unit: 20 and 30 C.
    const std::string t20 = c.unit[0] == 'C' ? "20" : "68";
    const std::string t30 = c.unit[0] == 'C' ? "30" : "86";
    const ToolRun run = runTool({"stats", scene(), "--ellipse", "100.5,60,30,25", "--json", "--unit", c.unit,
                                 "--percentiles", "0,2.5,50,97.5,100", "--above", t30, "--below", t20,
                                 "--histogram", "7:" + t20 + ":" + t30});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json j = parseJson(run.out);
    const nlohmann::json& p = j.at("percentiles");
    ASSERT_EQ(p.size(), s.percentiles.size());
    for (size_t i = 0; i < p.size(); ++i) {
      EXPECT_EQ(p[i].at("percent").get<double>(), s.percentiles[i].percent);
      EXPECT_EQ(p[i].at("temperature").get<double>(), c.fromCelsius(*s.percentiles[i].value)) << i;
    }
    EXPECT_EQ(j.at("unit"), c.unit);
    // Counts and shares do not depend on the unit, so they are compared without conversion.
    EXPECT_EQ(j.at("above").at(0).at("pixels").get<size_t>(), s.above.at(0).count);
    EXPECT_EQ(j.at("above").at(0).at("share").get<double>(), *s.above.at(0).share);
    EXPECT_EQ(j.at("below").at(0).at("pixels").get<size_t>(), s.below.at(0).count);
    // The threshold comes back as the number typed, not as one converted to Celsius and back.
    EXPECT_EQ(j.at("above").at(0).at("threshold").get<double>(), std::strtod(t30.c_str(), nullptr));
    const nlohmann::json& h = j.at("histogram");
    EXPECT_EQ(h.at("counts").get<std::vector<size_t>>(), s.histogram->counts);
    EXPECT_EQ(h.at("below_range").get<size_t>(), s.histogram->belowRange);
    EXPECT_EQ(h.at("above_range").get<size_t>(), s.histogram->aboveRange);
    // The ends as given; the edges between them converted.
    EXPECT_EQ(h.at("low").get<double>(), std::strtod(t20.c_str(), nullptr));
    EXPECT_EQ(h.at("high").get<double>(), std::strtod(t30.c_str(), nullptr));
    // Seven bins have eight edges, both ends included.
    ASSERT_EQ(h.at("edges").size(), 8u);
    EXPECT_EQ(h.at("edges").at(3).get<double>(), c.fromCelsius(s.histogram->edges[3]));
  }
  // Without a range: bins over the measured extremes.
  const nlohmann::json j =
      parseJson(runTool({"stats", scene(), "--ellipse", "100.5,60,30,25", "--json", "--histogram", "5"}).out);
  StatisticsOptions bins;
  // With neither end given, the library takes the range from the measured pixels.
  bins.histogram = HistogramOptions{5, std::nullopt, std::nullopt};
  const Statistics b = libraryStatistics(frame, shape, bins);
  EXPECT_EQ(j.at("histogram").at("counts").get<std::vector<size_t>>(), b.histogram->counts);
  // The maximum is a float; widening it to double is exact, so the top of the range must equal it
  // to the last bit.
  EXPECT_EQ(j.at("histogram").at("high").get<double>(), static_cast<double>(b.maximum->temp));
}

TEST_F(CliRegions, CsvRowsAndTheSummaryCarryEachRegionsFigures) {
  const std::vector<std::string> regions = {"--rect", "10,20,30,40", "--polygon", "1,1,50,1,25,40"};
  std::vector<std::string> args = {"stats", scene(), "--percentiles", "50", "--above", "25"};
  args.insert(args.end(), regions.begin(), regions.end());
  // args stays free of any output option, so the JSON, CSV and summary runs ask for the same
  // figures and can be compared cell by cell.
  std::vector<std::string> json = args;
  json.push_back("--json");
  const nlohmann::json j = parseJson(runTool(json).out);
  // at is the column of a region's measured count, one past its name. From there max is at +3,
  // mean at +4, the percentile at +6 and the count above the threshold at +7. Another statistic in
  // the row, or a second percentile, shifts these offsets.
  const auto expectGroup = [&](const std::vector<std::string>& cells, size_t at, size_t k) {
    const nlohmann::json& r = j.at("regions").at(k);
    EXPECT_EQ(cells[at], std::to_string(r.at("measured").get<size_t>()));
    // The maximum is compared as float bits, the mean and the percentile as doubles, so the CSV
    // must print enough digits to give back exactly the value the JSON holds.
    EXPECT_EQ(bitsOf(std::strtof(cells[at + 3].c_str(), nullptr)), bitsOf(r.at("max").at("temperature").get<float>()));
    EXPECT_EQ(std::strtod(cells[at + 4].c_str(), nullptr), r.at("mean").get<double>());
    EXPECT_EQ(std::strtod(cells[at + 6].c_str(), nullptr), r.at("percentiles").at(0).at("temperature").get<double>());
    EXPECT_EQ(cells[at + 7], std::to_string(r.at("above").at(0).at("pixels").get<size_t>()));
  };

  std::vector<std::string> csv = args;
  csv.push_back("--csv");
  const ToolRun rows = runTool(csv);
  ASSERT_EQ(rows.exitCode, 0) << rows.err;
  const std::vector<std::string> lines = linesOf(rows.out);
  ASSERT_EQ(lines.size(), 2u) << rows.out;
  EXPECT_EQ(lines[0],
            "frame,region1,region1_measured,region1_left_out,region1_min,region1_max,region1_mean,region1_stddev,"
            "region1_p50,region1_above_25,region1_above_25_share,region2,region2_measured,region2_left_out,"
            "region2_min,region2_max,region2_mean,region2_stddev,region2_p50,region2_above_25,region2_above_25_share");
  const std::vector<std::string> cells = csvCells(lines[1]);
  // One column for the frame and ten for each region. The commas in "rect 10,20,30,40" must not
  // split its cell, or the count would be higher.
  ASSERT_EQ(cells.size(), 21u);
  EXPECT_EQ(cells[0], "0");
  EXPECT_EQ(cells[1], "rect 10,20,30,40");
  expectGroup(cells, 2, 0);
  EXPECT_EQ(cells[11], "polygon 1,1,50,1,25,40");
  expectGroup(cells, 12, 1);

  // The summary: the whole frame's figures and parameters as before, then
  // each region's.
  const std::string table = path("regions-summary.csv");
  std::vector<std::string> summary = args;
  summary.insert(summary.end(), {"--summary", table});
  ASSERT_EQ(runTool(summary).exitCode, 0);
  const std::vector<uint8_t> bytes = readBytes(table);
  const std::vector<std::string> s = linesOf(std::string(bytes.begin(), bytes.end()));
  ASSERT_EQ(s.size(), 2u);
  // Cuts the header before the first region column, which leaves the 18 columns of the file
  // itself.
  EXPECT_EQ(s[0].substr(0, s[0].find(",region1,")),
            "file,status,measured,left_out,min,max,mean,stddev,p50,above_25,above_25_share,unit,emissivity,ambient,"
            "humidity,reflected,distance,offset");
  const std::vector<std::string> sc = csvCells(s[1]);
  ASSERT_EQ(sc.size(), 18u + 2u * 10u);
  // 160 x 120 = 19200 pixels less the 15 without a temperature: these columns describe the whole
  // frame even though regions were given.
  EXPECT_EQ(sc[2], "19185");
  EXPECT_EQ(sc[18], "rect 10,20,30,40");
  // The file's own columns are 0 to 17, so the first region's name is in 18 and its figures begin
  // at 19; ten columns later the second follows with 28 and 29.
  expectGroup(sc, 19, 0);
  EXPECT_EQ(sc[28], "polygon 1,1,50,1,25,40");
  expectGroup(sc, 29, 1);
}

TEST_F(CliRegions, CsvRowsWarnOfARegionCutToTheFrame) {
  const ToolRun run = runTool({"stats", scene(), "--rect", "150,0,11,1", "--csv"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The warning goes to the error stream, so the rows remain plain CSV, and the exit code is still
  // 0.
  EXPECT_EQ(run.err, "irtemp: warning: --rect '150,0,11,1' reaches outside the frame: cut to its 10 pixels inside\n");
  EXPECT_EQ(csvCells(linesOf(run.out).at(1)).at(2), "10");
}

}  // namespace
}  // namespace irtemp::test
