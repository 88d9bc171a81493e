// irtemp export: the CSV and the TIFF hold getSpotTemp of every pixel bit
// for bit; the PNG shows the frame in the palette's colours beside a
// colour bar.

#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include "cli_fixture.h"
#include "png_reader.h"
#include "library_reference.h"
#include "common/false_colour.h"

namespace irtemp::test {
namespace {


using CliExport = CliTest;

// The cells of each row of a CSV file.
std::vector<std::vector<std::string>> csvRows(const std::string& path) {
  const std::vector<uint8_t> bytes = readBytes(path);
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : linesOf(std::string(bytes.begin(), bytes.end()))) rows.push_back(csvCells(line));
  return rows;
}

// Each cell is getSpotTemp of its pixel when the pixel has an object
// temperature; a pixel without one has an empty cell, or with --placeholder
// getSpotTemp's value for it. Counts the empty cells.
void expectCsvIsGetSpotTemp(const std::string& csv, const ReferenceFile& ref, const std::vector<uint16_t>& frame,
                            bool placeholder, size_t& empty) {
  const std::vector<std::vector<std::string>> rows = csvRows(csv);
  ASSERT_EQ(rows.size(), static_cast<size_t>(ROWS));
  const std::vector<float> temps = ref.spotTemps(frame);
  empty = 0;
  for (int y = 0; y < ROWS; ++y) {
    const std::vector<std::string>& cells = rows[y];
    ASSERT_EQ(cells.size(), static_cast<size_t>(COLUMNS)) << "row " << y;
    for (int x = 0; x < COLUMNS; ++x) {
      const std::string& cell = cells[x];
      const uint16_t ad = frame[static_cast<size_t>(y) * COLUMNS + x];
      if (!placeholder && ref.outcome(ad) != "measured") {
        ASSERT_EQ(cell, "") << x << ", " << y << ": " << ref.outcome(ad);
        ++empty;
        continue;
      }
      const float expected = temps[static_cast<size_t>(y) * COLUMNS + x];
      char* end = nullptr;
      const float value = std::strtof(cell.c_str(), &end);
      ASSERT_FALSE(cell.empty()) << x << ", " << y;
      ASSERT_EQ(end, cell.c_str() + cell.size()) << cell;
      ASSERT_EQ(bitsOf(value), bitsOf(expected)) << x << ", " << y << ": " << cell << " vs " << expected;
    }
  }
}

struct NoDataCase {
  const char* name;
  bool sample;  // the sample's measurement data, else the test scene
  std::vector<std::string> options;
  size_t withoutTemperature;  // at least so many pixels without an object temperature
};
void PrintTo(const NoDataCase& c, std::ostream* os) { *os << c.name; }

// The test scene's 15 pixels beyond the curve; the sample at emissivity
// 0.01, where the radiation balance leaves most pixels without an object
// temperature (exporting 22.2 and the like for them passed a placeholder
// off as a measurement); the sample with other options, all measured.
const NoDataCase NO_DATA_CASES[] = {
    {"SceneBeyondTheCurve", false, {}, 15},
    {"SceneWithPlaceholders", false, {"--placeholder"}, 15},
    {"SampleAtLowEmissivity", true, {"--emissivity", "0.01"}, 10000},
    {"SampleAtLowEmissivityWithPlaceholders", true, {"--emissivity", "0.01", "--placeholder"}, 10000},
    {"SampleWithOptions", true, {"--offset", "2.5", "--humidity", "0.9"}, 0},
};

class CliExportNoData : public CliTest, public ::testing::WithParamInterface<NoDataCase> {
 protected:
  // The file opened through the exports with the case's parameters.
  ReferenceFile& reference() {
    const NoDataCase& c = GetParam();
    m_ref = std::make_unique<ReferenceFile>(c.sample ? sample() : scene());
    m_ref->applyOptions(c.options);
    return *m_ref;
  }
  bool placeholder() const {
    const std::vector<std::string>& o = GetParam().options;
    return std::find(o.begin(), o.end(), "--placeholder") != o.end();
  }
  ToolRun exportTo(const std::string& out) const {
    const NoDataCase& c = GetParam();
    std::vector<std::string> args = {"export", c.sample ? sample() : scene(), "-o", out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    return runTool(args);
  }

 private:
  std::unique_ptr<ReferenceFile> m_ref;
};

TEST_P(CliExportNoData, CsvHoldsGetSpotTempOfEveryMeasuredPixel) {
  const NoDataCase& c = GetParam();
  const std::string csv = path(std::string("nodata-") + c.name + ".csv");
  const ToolRun run = exportTo(csv);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  ReferenceFile& ref = reference();
  size_t without = 0;
  for (uint16_t ad : ref.adFrame()) without += ref.outcome(ad) != "measured" ? 1 : 0;
  EXPECT_GE(without, c.withoutTemperature);
  if (c.withoutTemperature == 0) {
    EXPECT_EQ(without, 0u);
  }
  size_t empty = 0;
  expectCsvIsGetSpotTemp(csv, ref, ref.adFrame(), placeholder(), empty);
  EXPECT_EQ(empty, placeholder() ? 0 : without);
}

TEST_P(CliExportNoData, TiffHoldsTheSameFloatsAndNaNForTheOthers) {
  const NoDataCase& c = GetParam();
  const std::string tiffPath = path(std::string("nodata-") + c.name + ".tiff");
  const ToolRun run = exportTo(tiffPath);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  TIFF* tiff = TIFFOpen(tiffPath.c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  uint32_t width = 0, height = 0;
  uint16_t bits = 0, samples = 0, format = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  EXPECT_EQ(width, 160u);
  EXPECT_EQ(height, 120u);
  EXPECT_EQ(bits, 32);
  EXPECT_EQ(samples, 1);
  EXPECT_EQ(format, SAMPLEFORMAT_IEEEFP);
  char* description = nullptr;
  ASSERT_EQ(TIFFGetField(tiff, TIFFTAG_IMAGEDESCRIPTION, &description), 1);
  EXPECT_NE(std::string(description).find(placeholder() ? "hold the library's placeholder values" : "hold NaN"),
            std::string::npos)
      << description;
  ASSERT_EQ(TIFFScanlineSize(tiff), static_cast<tmsize_t>(160 * sizeof(float)));
  ReferenceFile& ref = reference();
  const std::vector<uint16_t> frame = ref.adFrame();
  const std::vector<float> temps = ref.spotTemps(frame);
  std::vector<float> row(160);
  size_t nan = 0;
  size_t without = 0;
  for (uint32_t y = 0; y < height; ++y) {
    ASSERT_EQ(TIFFReadScanline(tiff, row.data(), y, 0), 1);
    for (uint32_t x = 0; x < width; ++x) {
      const uint16_t ad = frame[y * 160 + x];
      without += ref.outcome(ad) != "measured" ? 1 : 0;
      if (!placeholder() && ref.outcome(ad) != "measured") {
        ASSERT_EQ(bitsOf(row[x]), 0x7FC00000u) << x << ", " << y;
        ++nan;
        continue;
      }
      ASSERT_EQ(bitsOf(row[x]), bitsOf(temps[y * 160 + x])) << x << ", " << y;
    }
  }
  EXPECT_GE(without, c.withoutTemperature);
  EXPECT_EQ(nan, placeholder() ? 0 : without);
  TIFFClose(tiff);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliExportNoData, ::testing::ValuesIn(NO_DATA_CASES),
                         [](const ::testing::TestParamInfo<NoDataCase>& info) { return std::string(info.param.name); });

TEST_F(CliExport, CsvOfTheSceneLeavesTheCellsBeyondTheCurveEmpty) {
  const std::string csv = path("scene.csv");
  ASSERT_EQ(runTool({"export", scene(), "-o", csv}).exitCode, 0);
  const std::vector<uint8_t> bytes = readBytes(csv);
  const std::string text(bytes.begin(), bytes.end());
  // Row 0: ten pixels below the curve and five above, then measured ones.
  EXPECT_EQ(text.substr(0, 15), std::string(15, ','));
  EXPECT_NE(text[15], ',');
  ASSERT_EQ(runTool({"export", scene(), "-o", csv, "--placeholder", "--force"}).exitCode, 0);
  EXPECT_EQ(csvRows(csv)[0][0], "-4001");
  EXPECT_EQ(csvRows(csv)[0][10], "4001");
  // What spot says of such a pixel.
  EXPECT_EQ(parseJson(runTool({"spot", scene(), "0", "0", "--json"}).out).at("outcome"), "below the curve");
}

bool isPanelText(const Rgb& c) { return c == common::PANEL_TEXT; }
int textHeightOf(int pixelScale) { return common::textHeight(pixelScale >= 3 ? 2 : 1); }

struct PngCase {
  const char* palette;
  int scale;
};
void PrintTo(const PngCase& c, std::ostream* os) { *os << c.palette << " x" << c.scale; }

class CliPngExport : public CliTest, public ::testing::WithParamInterface<PngCase> {};

TEST_P(CliPngExport, FrameTakesThePaletteColoursOfItsRobustRange) {
  const PngCase& c = GetParam();
  const std::string png = path(std::string("scene-") + c.palette + std::to_string(c.scale) + ".png");
  const ToolRun run = runTool({"export", scene(), "-o", png, "--palette", c.palette, "--scale", std::to_string(c.scale)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const DecodedPng d = decodePng(png);
  const int s = c.scale;
  ASSERT_GT(d.height, ROWS * s);          // the frame and the caption under it
  ASSERT_GT(d.width, COLUMNS * s + 40);  // the frame and a panel with the bar and its labels

  const Palette& palette = *findPalette(c.palette);
  const std::set<std::tuple<int, int, int>> colours = [&] {
    std::set<std::tuple<int, int, int>> all;
    for (const Rgb& p : palette.colours) all.insert({p.r, p.g, p.b});
    return all;
  }();

  // The default range: the library's 1st to 99th percentile of the
  // measured temperatures.
  ReferenceFile ref(scene());
  const std::vector<uint16_t> frame = sceneFrame();
  const std::vector<float> temps = ref.spotTemps(frame);
  StatisticsOptions percentiles;
  percentiles.percentiles = {1.0, 99.0};
  const Statistics e = libraryStatistics(libraryFrame(scene()), wholeFrame(), percentiles);
  const float low = static_cast<float>(*e.percentiles[0].value);
  const float high = static_cast<float>(*e.percentiles[1].value);
  const ColourRange scale{low, high};
  size_t below = 0, above = 0;
  for (int y = 0; y < ROWS; ++y) {
    for (int x = 0; x < COLUMNS; ++x) {
      const uint16_t ad = frame[static_cast<size_t>(y) * COLUMNS + x];
      const Rgb shown = d.at(x * s + s / 2, y * s + s / 2);
      // Each frame pixel is a uniform square of scale x scale pixels.
      ASSERT_EQ(d.at(x * s, y * s), shown);
      ASSERT_EQ(d.at(x * s + s - 1, y * s + s - 1), shown);
      if (ref.outcome(ad) != "measured") {
        ASSERT_EQ(shown, palette.noData) << x << ", " << y;
        continue;
      }
      const float t = temps[static_cast<size_t>(y) * COLUMNS + x];
      if (t < low) {
        ASSERT_EQ(shown, palette.below) << x << ", " << y;
        ++below;
      } else if (t > high) {
        ASSERT_EQ(shown, palette.above) << x << ", " << y;
        ++above;
      } else {
        ASSERT_EQ(shown, palette.colours[static_cast<size_t>(paletteIndex(t, scale))]) << x << ", " << y;
      }
    }
  }
  // About one in a hundred lies beyond each end; the extremes certainly.
  EXPECT_GT(below, 100u);
  EXPECT_GT(above, 100u);
  EXPECT_EQ(d.at(ScenePixels::MIN_X * s, ScenePixels::MIN_Y * s), palette.below);
  EXPECT_EQ(d.at(ScenePixels::MAX_X * s, ScenePixels::MAX_Y * s), palette.above);

  // The colour bar: high end at the top, low end at the bottom, the
  // swatches beyond it, and white label pixels to its right.
  const common::FalseColourLayout layout = common::falseColourLayout(COLUMNS, ROWS, s, {"scene.irt"});
  EXPECT_EQ(layout.width, d.width);
  const int barX = layout.barLeft + layout.barWidth / 2;
  EXPECT_EQ(d.at(barX, layout.barTop), palette.colours[255]);
  EXPECT_EQ(d.at(barX, layout.barBottom), palette.colours[0]);
  EXPECT_EQ(d.at(barX, layout.aboveTop + 1), palette.above);
  EXPECT_EQ(d.at(barX, layout.belowTop + 1), palette.below);
  int text = 0;
  for (int y = 0; y < layout.frameHeight; ++y) {
    for (int x = layout.labelLeft; x < d.width; ++x) text += isPanelText(d.at(x, y)) ? 1 : 0;
  }
  EXPECT_GT(text, 100);
  // The caption's legend shows the no-data colour.
  EXPECT_EQ(d.at(layout.barWidth / 2 + 6, d.height - 6 - textHeightOf(s) / 2 - 1), palette.noData);
}

INSTANTIATE_TEST_SUITE_P(Palettes, CliPngExport,
                         ::testing::Values(PngCase{"iron", 4}, PngCase{"Rainbow", 1}, PngCase{"grey", 3}),
                         [](const ::testing::TestParamInfo<PngCase>& info) {
                           return info.param.palette + std::string("Scale") + std::to_string(info.param.scale);
                         });

TEST_F(CliExport, PngRangeShowsTemperaturesBeyondItsEndsInTheirOwnColours) {
  const std::string png = path("range.png");
  ReferenceFile ref(scene());
  // A range inside the frame's: the coldest pixels take the first colour,
  // the hottest the last, and a pixel in the middle of the range a colour
  // from the middle of the palette.
  const ToolRun run = runTool({"export", scene(), "-o", png, "--range", "0:40", "--scale", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const DecodedPng d = decodePng(png);
  const Palette& iron = *findPalette("iron");
  ASSERT_LT(ref.spotTemp(sceneAD(0, 1)), 0.0f);
  EXPECT_EQ(d.at(0, 1), iron.below);
  ASSERT_GT(ref.spotTemp(sceneAD(159, 119)), 40.0f);
  EXPECT_EQ(d.at(159, 119), iron.above);
  // Find a pixel near 20 C and check its colour's index.
  for (int x = 0; x < COLUMNS; ++x) {
    const float t = ref.spotTemp(sceneAD(x, 60));
    if (t < 19.5f || t > 20.5f) continue;
    const int index = paletteIndex(t, {0.0f, 40.0f});
    EXPECT_EQ(d.at(x, 60), iron.colours[static_cast<size_t>(index)]);
    EXPECT_GE(index, 120);
    EXPECT_LE(index, 135);
    return;
  }
  FAIL() << "no pixel near 20 C in row 60";
}

}  // namespace
}  // namespace irtemp::test
