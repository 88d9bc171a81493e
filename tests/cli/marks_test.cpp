// irtemp export --mark and --isotherm: the PNG decoded and looked at pixel
// by pixel. An outline runs along the edges of exactly the region's pixels
// (the library's pixels of the shape); spots and the extremes get
// boxes; labels carry the values; an isotherm paints its band over grey.

#include <set>

#include "cli_fixture.h"
#include "common/false_colour.h"
#include "common/marks.h"
#include "png_reader.h"
#include "library_reference.h"

namespace irtemp::test {
namespace {

struct MarkCase {
  const char* name;
  const char* palette;
  int scale;
};
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class CliMarks : public CliTest, public ::testing::WithParamInterface<MarkCase> {};

struct MarkedRegion {
  const char* kind;
  const char* text;
  RegionPixels shape;
};

struct FramePixel {
  int x, y;
};

// The region's pixels in reading order.
std::vector<FramePixel> pixelsOf(const RegionPixels& region) {
  std::vector<FramePixel> pixels;
  for (const PixelRun& run : region.runs) {
    for (int x = run.x; x < run.x + run.length; ++x) pixels.push_back({x, run.y});
  }
  return pixels;
}

// Checks the outline of a region: every edge of its pixels that borders on
// a pixel outside it carries the colour across its middle, and the middle
// of each pixel inside (all four neighbours in the region) keeps its own.
void expectOutline(const DecodedPng& d, const RegionPixels& shape, int s, Rgb colour) {
  const std::vector<FramePixel> pixels = pixelsOf(shape);
  std::set<std::pair<int, int>> in;
  for (const FramePixel& p : pixels) in.insert({p.x, p.y});
  const int w = common::markLineWidth(s);
  size_t edges = 0, inner = 0;
  for (const FramePixel& p : pixels) {
    const bool left = in.count({p.x - 1, p.y}) == 0, right = in.count({p.x + 1, p.y}) == 0;
    const bool top = in.count({p.x, p.y - 1}) == 0, bottom = in.count({p.x, p.y + 1}) == 0;
    const int x0 = p.x * s, y0 = p.y * s;
    // The strips of the edges to draw, each across its middle.
    const struct {
      bool drawn;
      int x, y;
      const char* side;
    } strips[] = {{left, x0, y0 + s / 2, "left"},
                  {right, x0 + s - 1, y0 + s / 2, "right"},
                  {top, x0 + s / 2, y0, "top"},
                  {bottom, x0 + s / 2, y0 + s - 1, "bottom"}};
    for (const auto& strip : strips) {
      if (!strip.drawn) continue;
      for (int k = 0; k < w; ++k) {
        // Into the pixel's square from its edge.
        const bool across = strip.side[0] == 'l' || strip.side[0] == 'r';
        const int step = strip.side[0] == 'l' || strip.side[0] == 't' ? k : -k;
        EXPECT_EQ(d.at(strip.x + (across ? step : 0), strip.y + (across ? 0 : step)), colour)
            << p.x << ", " << p.y << " " << strip.side;
      }
    }
    edges += (left || right || top || bottom) ? 1 : 0;
    if (!left && !right && !top && !bottom) {
      EXPECT_NE(d.at(x0 + s / 2, y0 + s / 2), colour) << p.x << ", " << p.y << " inside";
      ++inner;
    }
  }
  EXPECT_GT(edges, 0u);
  if (pixels.size() > 20) {
    EXPECT_GT(inner, 0u);
  }
}

// A box around the pixel's square, one line width outside it; the pixel
// itself keeps its colour.
void expectBox(const DecodedPng& d, int x, int y, int s, Rgb colour) {
  const int w = common::markLineWidth(s);
  EXPECT_EQ(d.at(x * s - w, y * s + s / 2), colour) << x << ", " << y;
  EXPECT_EQ(d.at(x * s + s + w - 1, y * s + s / 2), colour) << x << ", " << y;
  EXPECT_EQ(d.at(x * s + s / 2, y * s - w), colour) << x << ", " << y;
  EXPECT_EQ(d.at(x * s + s / 2, y * s + s + w - 1), colour) << x << ", " << y;
  EXPECT_NE(d.at(x * s + s / 2, y * s + s / 2), colour) << x << ", " << y;
}

TEST_P(CliMarks, OutlinesBoxesAndLabelsLieWhereTheirPixelsAre) {
  const MarkCase& c = GetParam();
  // Apart from each other, from the spot and the extremes, and from their
  // labels at every scale.
  std::vector<MarkedRegion> regions;
  for (const auto& [kind, text] : {std::pair<const char*, const char*>{"rect", "20,30,10,8"},
                                   {"ellipse", "120.5,80.5,6.2,4.1"},
                                   {"polygon", "40,65,60,65,50,80"}}) {
    regions.push_back({kind, text, libraryRegion(kind, text)});
  }
  const std::string png = path(std::string("marks-") + c.name + ".png");
  std::vector<std::string> args = {"export", scene(), "-o", png, "--mark", "--palette", c.palette,
                                   "--scale", std::to_string(c.scale), "--spot", "100,100"};
  for (const MarkedRegion& r : regions) {
    args.push_back(std::string("--") + r.kind);
    args.push_back(r.text);
  }
  const ToolRun run = runTool(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const DecodedPng d = decodePng(png);
  const Palette& palette = *findPalette(c.palette);
  const Rgb colour = palette.mark;
  const int s = c.scale;
  for (const MarkedRegion& r : regions) {
    SCOPED_TRACE(r.text);
    expectOutline(d, r.shape, s, colour);
  }
  // The spot's box and the arm of its cross hair to the left; the hottest
  // and the coldest pixel's boxes.
  expectBox(d, 100, 100, s, colour);
  const int w = common::markLineWidth(s);
  EXPECT_EQ(d.at(100 * s - 2 * w - 1, 100 * s + (s - w) / 2), colour);
  expectBox(d, ScenePixels::MAX_X, ScenePixels::MAX_Y, s, colour);
  expectBox(d, ScenePixels::MIN_X, ScenePixels::MIN_Y, s, colour);

  // The rectangle's label above its top left pixel: "1 max" and its
  // maximum, drawn in the tool's font.
  const Statistics e = libraryStatistics(libraryFrame(scene()), regions[0].shape);
  char max[32];
  std::snprintf(max, sizeof max, "%.1f", static_cast<double>(e.maximum->temp));
  const std::string label = std::string("1 max ") + max;
  const int f = s >= 3 ? 2 : 1;
  const int textW = common::textWidth(label, f), textH = common::textHeight(f);
  common::RgbImage expected(textW, textH, common::PANEL_BACKGROUND);
  common::drawText(expected, 0, 0, label, f, common::PANEL_TEXT);
  const int lx = 20 * s, ly = 30 * s - textH - 2;
  for (int y = 0; y < textH; ++y) {
    for (int x = 0; x < textW; ++x) {
      ASSERT_EQ(d.at(lx + x, ly + y) == common::PANEL_TEXT, expected.at(x, y) == common::PANEL_TEXT) << x << ", " << y;
    }
  }
  // Its frame in the mark colour.
  EXPECT_EQ(d.at(lx - 2, ly + textH / 2), colour);

  // The legend: the marks' colour, then that of the pixels without an
  // object temperature.
  const int lineHeight = textH + 3 * f;
  const int swatchX = 6 + 5;
  EXPECT_EQ(d.at(swatchX, d.height - 6 - lineHeight + textH / 2), palette.noData);
  EXPECT_EQ(d.at(swatchX, d.height - 6 - 2 * lineHeight + textH / 2), colour);
}

INSTANTIATE_TEST_SUITE_P(Pictures, CliMarks,
                         ::testing::Values(MarkCase{"IronScale4", "iron", 4}, MarkCase{"RainbowScale1", "rainbow", 1},
                                           MarkCase{"GreyScale7", "grey", 7}),
                         [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

using CliIsotherm = CliTest;

TEST_F(CliIsotherm, PaintsItsBandOverGreyAndSaysSoInTheLegend) {
  struct Case {
    const char* unit;
    const char* band;
    double low, high;  // in the unit
  };
  for (const Case& c : {Case{"C", "20:25", 20.0, 25.0}, Case{"F", "68:77", 68.0, 77.0}}) {
    SCOPED_TRACE(c.unit);
    const std::string png = path(std::string("isotherm-") + c.unit + ".png");
    const ToolRun run = runTool({"export", scene(), "-o", png, "--isotherm", c.band, "--unit", c.unit, "--scale", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const DecodedPng d = decodePng(png);
    const Palette& grey = isothermPalette();
    ReferenceFile ref(scene());
    const std::vector<float> temps = ref.spotTemps(sceneFrame());
    size_t band = 0;
    for (int y = 0; y < ROWS; ++y) {
      for (int x = 0; x < COLUMNS; ++x) {
        const uint16_t ad = sceneAD(x, y);
        const Rgb shown = d.at(x * 2, y * 2);
        if (ref.outcome(ad) != "measured") {
          ASSERT_EQ(shown, grey.noData) << x << ", " << y;
          continue;
        }
        const double celsius = temps[static_cast<size_t>(y) * COLUMNS + x];
        const float t = c.unit[0] == 'C' ? static_cast<float>(celsius) : static_cast<float>(celsius * 9.0 / 5.0 + 32.0);
        if (t >= c.low && t <= c.high) {
          ASSERT_EQ(shown, ISOTHERM_BAND_COLOUR) << x << ", " << y;
          ++band;
        } else {
          // A grey of the palette, or a colour beyond its scale.
          const bool isGrey = shown.r == shown.g && shown.g == shown.b;
          ASSERT_TRUE(isGrey || shown == grey.below || shown == grey.above) << x << ", " << y;
        }
      }
    }
    EXPECT_GT(band, 1000u);
    // The legend's first line is the isotherm, the last the pixels without
    // an object temperature.
    const int f = 1, textH = common::textHeight(f), lineHeight = textH + 3 * f;
    EXPECT_EQ(d.at(6 + 5, d.height - 6 - lineHeight + textH / 2), grey.noData);
    EXPECT_EQ(d.at(6 + 5, d.height - 6 - 2 * lineHeight + textH / 2), ISOTHERM_BAND_COLOUR);
  }
}

}  // namespace
}  // namespace irtemp::test
