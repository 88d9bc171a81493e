// irtemp report, read back as a client's tools read it: pdftotext for the
// numbers (those of irtemp stats for the same regions, in the report's
// rounding of one decimal), pdftoppm for the thermal picture's pixels where
// the layout puts them, qpdf --check, pdffonts for embedded fonts; the HTML
// for the same numbers. And what goes wrong: a missing logo, a picture that
// cannot be read among others, a malformed measurement set.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "cli_fixture.h"
#include "irtemp_report/report_layout.h"
#include "png_reader.h"

namespace irtemp::test {
namespace {

std::string oneDecimal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// Writes a file, making the directories it lies in.
void put(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  writeBytes(path, bytes);
}

void writeText(const std::string& path, const std::string& text) { put(path, {text.begin(), text.end()}); }

std::string readText(const std::string& path) {
  const std::vector<uint8_t> b = readBytes(path);
  return {b.begin(), b.end()};
}

// The whitespace of pdftotext's output made single spaces, so that a table
// row reads as its cells in order.
std::string squeezed(const std::string& text) { return std::regex_replace(text, std::regex("\\s+"), " "); }

std::string pdfText(const std::string& pdf) {
  const ToolRun r = runProgram({"pdftotext", "-layout", pdf, "-"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

class ReportTest : public CliTest {
 protected:
  // The sample (with EXIF) and a set beside it with a region of each shape
  // and a spot.
  static void SetUpTestSuite() {
    CliTest::SetUpTestSuite();
    std::filesystem::create_directories(path("out"));
    const std::vector<uint8_t> sample = readBytes(sampleWithExif());
    put(path("site/IMG_0001.jpg"), sample);
    writeText(path("site/IMG_0001.irtemp.json"), SET);
  }

  static constexpr const char* SET = R"({"regions": [
    {"shape": "rect", "coordinates": "40,60,44,36", "label": "torso"},
    {"shape": "ellipse", "coordinates": "62,30,13,16", "label": "head"},
    {"shape": "polygon", "coordinates": "120,62,134,62,134,98,120,98"},
    {"shape": "line", "coordinates": "10,30 120,115", "label": "across"},
    {"shape": "spot", "coordinates": "100,30", "label": "tip"}],
  "comment": "Second look at the tip next week."})";

  // What irtemp stats says of each region of SET, as the report rounds it.
  struct Expected {
    std::string label, min, max, mean;
  };
  static std::vector<Expected> expectedFigures() {
    const std::string file = path("site/IMG_0001.jpg");
    const ToolRun stats = runTool({"stats", file, "--rect", "40,60,44,36", "--ellipse", "62,30,13,16", "--polygon",
                                   "120,62,134,62,134,98,120,98", "--json"});
    EXPECT_EQ(stats.exitCode, 0) << stats.err;
    const nlohmann::json j = parseJson(stats.out);
    std::vector<Expected> out;
    const char* labels[] = {"torso", "head", "P3"};
    for (size_t i = 0; i < 3; ++i) {
      const nlohmann::json& r = j["regions"][i];
      out.push_back({labels[i], oneDecimal(r["min"]["temperature"].get<double>()),
                     oneDecimal(r["max"]["temperature"].get<double>()), oneDecimal(r["mean"].get<double>())});
    }
    const ToolRun line = runTool({"profile", file, "10,30", "120,115", "--json"});
    EXPECT_EQ(line.exitCode, 0) << line.err;
    double lo = INFINITY, hi = -INFINITY, sum = 0;
    size_t n = 0;
    const nlohmann::json profile = parseJson(line.out);
    for (const nlohmann::json& p : profile["points"]) {
      if (!p.contains("temperature") || !p["temperature"].is_number()) continue;
      const double t = p["temperature"].get<double>();
      lo = std::min(lo, t), hi = std::max(hi, t), sum += t, ++n;
    }
    EXPECT_GT(n, 0u);
    out.push_back({"across", oneDecimal(lo), oneDecimal(hi), oneDecimal(sum / static_cast<double>(n))});
    return out;
  }
};

TEST_F(ReportTest, PdfHoldsTheFiguresOfStatsAndIsASoundPdfWithEmbeddedFonts) {
  const std::string pdf = path("out/site.pdf");
  const ToolRun r = runTool({"report", path("site"), "-o", pdf, "--title", "Roof survey", "--site", "Plant 3",
                             "--inspector", "A. Person", "--date", "2027-01-01", "--above", "35"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string text = squeezed(pdfText(pdf));
  for (const Expected& e : expectedFigures()) {
    EXPECT_NE(text.find(e.label), std::string::npos) << e.label;
    EXPECT_NE(text.find(e.min + " " + e.max + " " + e.mean), std::string::npos) << e.label << ": " << text;
  }
  const ToolRun spot = runTool({"spot", path("site/IMG_0001.jpg"), "100", "30", "--json"});
  ASSERT_EQ(spot.exitCode, 0) << spot.err;
  EXPECT_NE(text.find("tip 100,30 " + oneDecimal(parseJson(spot.out)["temperature"].get<double>())),
            std::string::npos);
  for (const char* words : {"Roof survey", "site: Plant 3", "inspector: A. Person", "date: 2027-01-01",
                            "2024-03-14 10:25:00", "irtemp sample camera", "Second look at the tip next week.",
                            "page 1 of", "emissivity 0.95"}) {
    EXPECT_NE(text.find(words), std::string::npos) << words;
  }
  // The head (its maximum 36.0) is hotter than 35, the torso is not.
  EXPECT_NE(text.find("head, across"), std::string::npos) << text;

  const ToolRun check = runProgram({"qpdf", "--check", pdf});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  const ToolRun fonts = runProgram({"pdffonts", pdf});
  ASSERT_EQ(fonts.exitCode, 0);
  const std::vector<std::string> rows = linesOf(fonts.out);
  ASSERT_GT(rows.size(), 2u);
  for (size_t i = 2; i < rows.size(); ++i) {
    EXPECT_NE(rows[i].find(" yes yes "), std::string::npos) << "not embedded: " << rows[i];
  }
}

TEST_F(ReportTest, HtmlHoldsTheSameFigures) {
  const std::string html = path("out/site.html");
  const ToolRun r = runTool({"report", path("site"), "-o", html});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string text = readText(html);
  EXPECT_NE(text.find("data:image/png;base64,"), std::string::npos);
  EXPECT_NE(text.find("data:image/jpeg;base64,"), std::string::npos);
  for (const Expected& e : expectedFigures()) {
    EXPECT_NE(text.find("<td>" + e.label + "</td>"), std::string::npos) << e.label;
    EXPECT_NE(text.find("<td>" + e.min + "</td><td>" + e.max + "</td><td>" + e.mean + "</td>"), std::string::npos)
        << e.label;
  }
}

// The thermal picture's pixels lie where the layout puts it: rendered at
// 216 dpi, the centre of each frame pixel has the colour that the unmarked
// export gives it (the same palette and automatic range), away from the
// marks of the hottest and the coldest pixel.
TEST_F(ReportTest, PageShowsTheThermalPictureWhereTheLayoutPutsIt) {
  put(path("plain/one.jpg"), readBytes(sampleWithExif()));
  const std::string pdf = path("out/plain.pdf");
  ASSERT_EQ(runTool({"report", path("plain/one.jpg"), "-o", pdf}).exitCode, 0);
  const std::string png = path("out/plain-export.png");
  ASSERT_EQ(runTool({"export", path("plain/one.jpg"), "-o", png, "--scale", "3"}).exitCode, 0);
  const DecodedPng exported = decodePng(png);

  // The picture's size in the PDF (pdfimages lists the images of page 2).
  const ToolRun list = runProgram({"pdfimages", "-f", "2", "-l", "2", "-list", pdf});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  int width = 0, height = 0;
  for (const std::string& row : linesOf(list.out)) {
    std::istringstream in(row);
    std::string page, num, type, enc;
    int w = 0, h = 0;
    if ((in >> page >> num >> type >> w >> h) && type == "image" && row.find("jpeg") == std::string::npos) {
      width = w, height = h;
    }
  }
  ASSERT_GT(width, 0) << list.out;
  ASSERT_EQ(runProgram({"pdftoppm", "-f", "2", "-l", "2", "-r", "216", "-png", pdf, path("out/page")}).exitCode, 0);
  const DecodedPng page = decodePng(path("out/page-2.png"));

  const report::Box box = report::thermalBox(report::A4);
  const double scale = report::fitScale(box, width, height);
  const double dots = 216.0 / 72.0;
  int compared = 0;
  for (int y = 5; y < 120; y += 9) {
    for (int x = 5; x < 160; x += 11) {
      // Far from the marks of the extremes (the sample's hottest pixel at
      // 99, 101, its coldest at 120, 97) and their labels.
      if (y > 80 && x > 70) continue;
      const int px = static_cast<int>((box.x + (3 * x + 1.5) * scale) * dots);
      const int py = static_cast<int>((box.y + (3 * y + 1.5) * scale) * dots);
      const Rgb want = exported.at(3 * x + 1, 3 * y + 1);
      const Rgb got = page.at(px, py);
      EXPECT_TRUE(std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 && std::abs(got.b - want.b) <= 2)
          << "frame pixel " << x << ", " << y;
      ++compared;
    }
  }
  EXPECT_GT(compared, 100);
}

// Long names, a long comment and twenty regions: every word is on a page,
// none beyond the right margin.
TEST_F(ReportTest, LongTextsAndManyRegionsStayWholeInsideThePage) {
  const std::string name(150, 'n');
  const std::string file = path("long/" + name + "-inspection-of-the-north-wall.jpg");
  put(file, readBytes(sampleWithExif()));
  std::string comment;
  for (int i = 0; comment.size() < 200; ++i) comment += "word" + std::to_string(i) + " ";
  std::string set = R"({"regions": [)";
  for (int i = 0; i < 20; ++i) {
    set += std::string(i ? "," : "") + R"({"shape": "rect", "coordinates": ")" + std::to_string(i * 7) + ",10,6,6" +
           R"(", "label": "area number )" + std::to_string(i + 1) + R"("})";
  }
  set += R"(], "comment": ")" + comment + R"("})";
  writeText(path("long/" + name + "-inspection-of-the-north-wall.irtemp.json"), set);
  const std::string pdf = path("out/long.pdf");
  const ToolRun r = runTool({"report", file, "-o", pdf});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string text = squeezed(pdfText(pdf));
  for (int i = 1; i <= 20; ++i) EXPECT_NE(text.find("area number " + std::to_string(i)), std::string::npos) << i;
  for (int i = 0; i < 20; ++i) EXPECT_NE(text.find("word" + std::to_string(i)), std::string::npos) << i;
  // The words of every page inside the page's text area.
  const ToolRun boxes = runProgram({"pdftotext", "-bbox", pdf, "-"});
  ASSERT_EQ(boxes.exitCode, 0);
  const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">");
  int words = 0;
  for (std::sregex_iterator it(boxes.out.begin(), boxes.out.end(), word), end; it != end; ++it, ++words) {
    EXPECT_GE(std::stod((*it)[1]), report::MARGIN - 1);
    EXPECT_LE(std::stod((*it)[3]), report::A4.width - report::MARGIN + 1) << it->str();
    EXPECT_LE(std::stod((*it)[4]), report::A4.height - 10) << it->str();
  }
  EXPECT_GT(words, 100);
}

struct BadInput {
  const char* name;
  std::vector<std::string> args;  // {dir} stands for the test's directory
  int exitCode;
  const char* errorText;
  bool written;  // the report is written all the same (of the pictures that could be used)
};

class ReportBadInput : public ReportTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(ReportBadInput, SaysWhatIsWrongAndReportsWhatItCan) {
  const BadInput& c = GetParam();
  put(path("bad/good.jpg"), readBytes(sampleWithExif()));
  std::vector<uint8_t> cut = readBytes(sampleWithExif());
  cut.resize(cut.size() / 2);
  put(path("bad/cut.jpg"), cut);
  writeText(path("bad/malformed.json"), "{\"regions\": [\n  {\"shape\": \"circle\", \"coordinates\": \"1,2,3\"}\n]}");
  const std::string out = path(std::string("out/bad-") + c.name + ".pdf");
  std::remove(out.c_str());
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(std::regex_replace(a, std::regex("\\{dir\\}"), path("bad")));
  args.push_back("-o");
  args.push_back(out);
  const ToolRun r = runTool(args);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  EXPECT_NE(r.err.find(c.errorText), std::string::npos) << r.err;
  std::ifstream written(out);
  EXPECT_EQ(written.good(), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportBadInput,
    ::testing::Values(
        BadInput{"MissingLogo", {"report", "{dir}/good.jpg", "--logo", "{dir}/no-logo.png"}, 1,
                 "cannot read the logo", false},
        BadInput{"LogoThatIsNoPng", {"report", "{dir}/good.jpg", "--logo", "{dir}/good.jpg"}, 1, "is not a PNG",
                 false},
        BadInput{"UnreadablePictureAmongOthers", {"report", "{dir}/good.jpg", "{dir}/cut.jpg", "{dir}/good.jpg"}, 1,
                 "1 of 3 files failed", true},
        BadInput{"MalformedSetGiven", {"report", "{dir}/good.jpg", "--regions-from", "{dir}/malformed.json"}, 1,
                 "line 2, regions[0].shape: \"circle\" is no shape", true},
        BadInput{"PaperUnknown", {"report", "{dir}/good.jpg", "--paper", "a3"}, 2, "give a4 or letter", false}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

TEST_F(ReportTest, AMalformedSetBesideAPictureIsNamedAndThePictureReportedWithoutIt) {
  put(path("beside/a.jpg"), readBytes(sampleWithExif()));
  writeText(path("beside/a.irtemp.json"), "{\"regions\": [\n  {\"shape\": \"rect\",\n   \"coordinates\": \"1,2\"}]}");
  const std::string pdf = path("out/beside.pdf");
  const ToolRun r = runTool({"report", path("beside"), "-o", pdf});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("a.irtemp.json: line 3, regions[0].coordinates: "), std::string::npos) << r.err;
  EXPECT_NE(squeezed(pdfText(pdf)).find("a.jpg"), std::string::npos);
}

// stats and export --mark take the same set: its regions measured and marked
// as the options of the same shapes are, its spots as pixels.
TEST_F(ReportTest, StatsAndExportTakeTheSetAsTheirOptions) {
  const std::string file = path("site/IMG_0001.jpg");
  const std::string set = path("site/IMG_0001.irtemp.json");
  const ToolRun fromSet = runTool({"stats", file, "--regions-from", set, "--json"});
  const ToolRun fromOptions = runTool({"stats", file, "--rect", "40,60,44,36", "--ellipse", "62,30,13,16", "--polygon",
                                       "120,62,134,62,134,98,120,98", "--json"});
  ASSERT_EQ(fromSet.exitCode, 0) << fromSet.err;
  ASSERT_EQ(fromOptions.exitCode, 0) << fromOptions.err;
  const nlohmann::json a = parseJson(fromSet.out)["regions"];
  const nlohmann::json b = parseJson(fromOptions.out)["regions"];
  ASSERT_EQ(a.size(), 5u);  // three areas, the line, the spot's pixel
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(a[i]["max"], b[i]["max"]) << i;
  EXPECT_EQ(a[4]["pixels"], 1);

  const std::string png = path("out/set-marked.png");
  const ToolRun marked = runTool({"export", file, "--mark", "--regions-from", set, "-o", png});
  ASSERT_EQ(marked.exitCode, 0) << marked.err;
  EXPECT_EQ(readBytes(png).size() > 0, true);
  const ToolRun csv = runTool({"export", file, "--regions-from", set, "-o", path("out/set.csv")});
  EXPECT_EQ(csv.exitCode, 2);
  EXPECT_NE(csv.err.find("--regions-from marks its regions on a .png output"), std::string::npos) << csv.err;

  writeText(path("site-bad.json"), "{\"regions\": [\n {\"shape\": \"rect\"}]}");
  const ToolRun bad = runTool({"stats", file, "--regions-from", path("site-bad.json"), "--json"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("line 2, regions[0].coordinates: is missing; measured without it"), std::string::npos)
      << bad.err;
  EXPECT_EQ(parseJson(bad.out)["measured"], 19200) << "the whole frame, without the set";
}

TEST_F(ReportTest, AnExistingReportIsReplacedOnlyWithForce) {
  put(path("again/a.jpg"), readBytes(sampleWithExif()));
  const std::string pdf = path("out/again.pdf");
  writeText(pdf, "keep me");
  const ToolRun refused = runTool({"report", path("again"), "-o", pdf});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
  EXPECT_EQ(readText(pdf), "keep me");
  EXPECT_EQ(runTool({"report", path("again"), "-o", pdf, "--force"}).exitCode, 0);
  EXPECT_EQ(readText(pdf).rfind("%PDF-", 0), 0u);
}

}  // namespace
}  // namespace irtemp::test
