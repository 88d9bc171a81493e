// Which pixels a region holds, whether it was cut, and what it refuses.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include <irtemp/measurement.hpp>

#include "measure_fixture.h"

namespace irtemp::test {
namespace {

using PixelSet = std::set<std::pair<int, int>>;  // (y, x): reading order

PixelSet pixelsOf(const RegionPixels& r) {
  PixelSet s;
  for (const irtemp::PixelRun& run : r.runs) {
    for (int x = run.x; x < run.x + run.length; ++x) s.insert({run.y, x});
  }
  return s;
}

// The pixel centres of a w x h frame that holds(x, y) takes, by testing
// every centre within margin pixels around the frame; cut says whether it
// takes one outside.
struct ScannedPixels {
  PixelSet inside;
  bool cut = false;
};
template <typename Holds>
ScannedPixels scanCentres(int w, int h, int margin, const Holds& holds) {
  ScannedPixels s;
  for (int y = -margin; y < h + margin; ++y) {
    for (int x = -margin; x < w + margin; ++x) {
      if (!holds(x, y)) continue;
      if (x >= 0 && x < w && y >= 0 && y < h) {
        s.inside.insert({y, x});
      } else {
        s.cut = true;
      }
    }
  }
  return s;
}

// Runs in reading order, inside the frame, neither overlapping nor touching;
// count, contains and mask agree with them.
void expectWellFormed(const RegionPixels& r) {
  for (size_t i = 0; i < r.runs.size(); ++i) {
    const irtemp::PixelRun& run = r.runs[i];
    ASSERT_GE(run.length, 1);
    ASSERT_GE(run.x, 0);
    ASSERT_LE(run.x + run.length, r.width);
    ASSERT_GE(run.y, 0);
    ASSERT_LT(run.y, r.height);
    if (i > 0) {
      const irtemp::PixelRun& before = r.runs[i - 1];
      ASSERT_TRUE(before.y < run.y || (before.y == run.y && before.x + before.length < run.x)) << "run " << i;
    }
  }
  const PixelSet set = pixelsOf(r);
  EXPECT_EQ(r.count(), set.size());
  const std::vector<uint8_t> mask = r.mask();
  ASSERT_EQ(mask.size(), static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) {
      const bool in = set.count({y, x}) == 1;
      ASSERT_EQ(mask[static_cast<size_t>(y) * static_cast<size_t>(r.width) + static_cast<size_t>(x)] == 1, in)
          << x << "," << y;
      ASSERT_EQ(r.contains(x, y), in) << x << "," << y;
    }
  }
  EXPECT_FALSE(r.contains(-1, 0));
  EXPECT_FALSE(r.contains(r.width, r.height - 1));
}

// ---- rectangles and lines: exact pixel sets

struct RectCase {
  const char* name;
  RectRegion rect;
  int firstX, firstY, lastX, lastY;  // the pixels expected: a rectangle of the frame
  bool cut;
};

class RectangleTest : public testing::TestWithParam<RectCase> {};

TEST_P(RectangleTest, HoldsItsPixelsCutToTheFrame) {
  const RectCase& c = GetParam();
  irtemp::Result<RegionPixels> r = irtemp::regionPixels(c.rect);
  ASSERT_TRUE(r) << errorText(r);
  expectWellFormed(*r);
  PixelSet expected;
  for (int y = c.firstY; y <= c.lastY; ++y) {
    for (int x = c.firstX; x <= c.lastX; ++x) expected.insert({y, x});
  }
  EXPECT_EQ(pixelsOf(*r), expected);
  EXPECT_EQ(r->cut, c.cut);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RectangleTest,
    testing::Values(RectCase{"inside", {10, 20, 30, 40}, 10, 20, 39, 59, false},
                    RectCase{"whole_frame", {0, 0, 160, 120}, 0, 0, 159, 119, false},
                    RectCase{"one_pixel_in_the_last_corner", {159, 119, 1, 1}, 159, 119, 159, 119, false},
                    RectCase{"over_the_top_left", {-5, -3, 10, 10}, 0, 0, 4, 6, true},
                    RectCase{"over_the_bottom_right", {150, 110, 20, 20}, 150, 110, 159, 119, true},
                    RectCase{"one_column_past_the_right", {100, 0, 61, 1}, 100, 0, 159, 0, true},
                    RectCase{"one_row_past_the_bottom", {7, 100, 2, 21}, 7, 100, 8, 119, true},
                    RectCase{"one_row_past_the_top", {7, -1, 2, 3}, 7, 0, 8, 1, true},
                    RectCase{"wider_than_any_int_sum", {100, 5, INT_MAX, 1}, 100, 5, 159, 5, true},
                    RectCase{"from_far_left", {-1000, 7, INT_MAX, 2}, 0, 7, 159, 8, true}),
    [](const testing::TestParamInfo<RectCase>& info) { return std::string(info.param.name); });

struct LineCase {
  const char* name;
  LineRegion line;
  std::vector<std::pair<int, int>> pixels;  // (x, y) in drawing order
};

class LineTest : public testing::TestWithParam<LineCase> {};

std::vector<std::pair<int, int>> profilePixels(const LineRegion& line) {
  irtemp::TemperatureFrame frame = frameOf(160, 120, std::vector<float>(19200, 20.0f));
  irtemp::Result<std::vector<irtemp::ProfilePoint>> profile = irtemp::lineProfile(frame, line);
  std::vector<std::pair<int, int>> out;
  if (!profile) return out;
  for (const irtemp::ProfilePoint& p : *profile) out.push_back({p.x, p.y});
  return out;
}

TEST_P(LineTest, VisitsTheBresenhamPixelsInOrder) {
  const LineCase& c = GetParam();
  EXPECT_EQ(profilePixels(c.line), c.pixels);
  // As a region: the same pixels in reading order, never cut.
  irtemp::Result<RegionPixels> r = irtemp::regionPixels(c.line);
  ASSERT_TRUE(r) << errorText(r);
  expectWellFormed(*r);
  PixelSet expected;
  for (const auto& p : c.pixels) expected.insert({p.second, p.first});
  EXPECT_EQ(pixelsOf(*r), expected);
  EXPECT_FALSE(r->cut);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineTest,
    testing::Values(
        LineCase{"one_point", {7, 9, 7, 9}, {{7, 9}}},
        LineCase{"shallow", {0, 0, 5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        // Backwards the ties go the other way: not the same pixels reversed.
        LineCase{"shallow_backwards", {5, 2, 0, 0}, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        LineCase{"steep", {3, 0, 4, 4}, {{3, 0}, {3, 1}, {4, 2}, {4, 3}, {4, 4}}},
        LineCase{"diagonal_up", {0, 3, 3, 0}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
        LineCase{"row_at_the_bottom", {157, 119, 159, 119}, {{157, 119}, {158, 119}, {159, 119}}},
        LineCase{"column_at_the_left", {0, 2, 0, 0}, {{0, 2}, {0, 1}, {0, 0}}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(LineTest, EveryLineStepsOnePixelAtATimeFromEndToEnd) {
  const LineRegion lines[] = {{0, 0, 159, 119}, {159, 0, 0, 119}, {10, 100, 150, 3}, {80, 0, 81, 119},
                              {0, 60, 159, 61}, {40, 40, 3, 117}};
  for (const LineRegion& l : lines) {
    const std::vector<std::pair<int, int>> p = profilePixels(l);
    ASSERT_EQ(p.size(), static_cast<size_t>(std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1))) + 1);
    EXPECT_EQ(p.front(), std::make_pair(l.x1, l.y1));
    EXPECT_EQ(p.back(), std::make_pair(l.x2, l.y2));
    for (size_t i = 1; i < p.size(); ++i) {
      EXPECT_LE(std::abs(p[i].first - p[i - 1].first), 1);
      EXPECT_LE(std::abs(p[i].second - p[i - 1].second), 1);
      EXPECT_NE(p[i], p[i - 1]);
    }
  }
}

// ---- ellipses: against the definition on a grid that reaches past the frame

struct EllipseCase {
  const char* name;
  EllipseRegion e;
  size_t pixels;  // in the 24 x 18 frame of the test
  bool cut;
};

class EllipseTest : public testing::TestWithParam<EllipseCase> {};

bool inEllipse(const EllipseRegion& e, double x, double y) {
  const double u = (x - e.cx) / e.rx;
  const double v = (y - e.cy) / e.ry;
  return u * u + v * v <= 1.0;
}

TEST_P(EllipseTest, HoldsThePixelCentresOfItsDefinition) {
  const EllipseCase& c = GetParam();
  const int w = 24, h = 18;
  const ScannedPixels expected = scanCentres(w, h, 60, [&](int x, int y) { return inEllipse(c.e, x, y); });
  irtemp::Result<RegionPixels> r = irtemp::regionPixels(c.e, w, h);
  ASSERT_TRUE(r) << errorText(r);
  expectWellFormed(*r);
  EXPECT_EQ(pixelsOf(*r), expected.inside);
  EXPECT_EQ(r->cut, expected.cut);
  EXPECT_EQ(r->count(), c.pixels);
  EXPECT_EQ(r->cut, c.cut);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EllipseTest,
    testing::Values(EllipseCase{"unit_circle_on_a_centre", {10, 8, 1, 1}, 5, false},
                    EllipseCase{"between_four_centres", {10.5, 8.5, 1, 1}, 4, false},
                    // ((x - 10.5) / 0.5)^2 = 1 exactly at x = 10 and 11: on the edge, held.
                    EllipseCase{"edge_through_two_centres", {10.5, 8, 0.5, 0.25}, 2, false},
                    EllipseCase{"one_centre", {3, 4, 0.5, 0.5}, 1, false},
                    EllipseCase{"wide_and_flat", {11.25, 9, 7.5, 1.2}, 31, false},
                    // Reaches past x = 0 by half a pixel: no centre lies out there.
                    EllipseCase{"touching_the_left_edge", {0, 9, 0.5, 4}, 9, false},
                    EllipseCase{"over_the_left_edge", {0, 9, 1, 1}, 4, true},
                    EllipseCase{"over_the_right_edge", {23, 9, 1.5, 1}, 4, true},
                    EllipseCase{"over_the_top_edge", {12, 0, 2, 1}, 6, true},
                    // Half a pixel further down no centre lies above the frame.
                    EllipseCase{"below_the_top_edge", {12, 0.5, 2, 1}, 6, false},
                    EllipseCase{"over_the_bottom_edge", {12, 17, 1, 1}, 4, true},
                    EllipseCase{"over_the_corner", {23.5, 17.5, 3, 2}, 5, true},
                    EllipseCase{"around_the_frame", {12, 9, 40, 40}, 24 * 18, true},
                    EllipseCase{"far_centre_huge_radius", {-1e6, 9, 1e6 + 30, 1e6}, 24 * 18, true},
                    EllipseCase{"tall_and_thin_over_top_and_bottom", {7, 8.6, 0.31, 30}, 18, true},
                    EllipseCase{"tall_and_thin_off_the_centres", {7.3, 8.6, 0.31, 30}, 15, false}),
    [](const testing::TestParamInfo<EllipseCase>& info) { return std::string(info.param.name); });

TEST(EllipseTest, CoversTheFrameWithoutOverflowWhenTheNumbersAreHuge) {
  irtemp::Result<RegionPixels> r = irtemp::regionPixels(EllipseRegion{0, 0, 1e300, 1e300});
  ASSERT_TRUE(r) << errorText(r);
  EXPECT_EQ(r->count(), irtemp::FRAME_PIXELS);
  EXPECT_TRUE(r->cut);
  irtemp::Result<RegionPixels> far = irtemp::regionPixels(EllipseRegion{1e300, 1e300, 1e299, 1e299});
  EXPECT_NE(errorText(far).find("lies outside the frame"), std::string::npos) << errorText(far);
}

// ---- polygons: against a point test in exact integer arithmetic

// Vertices in quarters of a pixel, so that the test can decide every centre
// with integers: on an edge by a zero cross product, inside by counting the
// edges crossed to its right.
struct PolygonCase {
  const char* name;
  std::vector<std::pair<int, int>> quarters;
  size_t pixels;  // in the 24 x 18 frame of the test; 0: left to the point test
  bool cut;
};

bool inPolygon(const std::vector<std::pair<int, int>>& q, int64_t px, int64_t py) {
  bool inside = false;
  for (size_t i = 0; i < q.size(); ++i) {
    const int64_t ax = q[i].first, ay = q[i].second;
    const int64_t bx = q[(i + 1) % q.size()].first, by = q[(i + 1) % q.size()].second;
    const int64_t cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    if (cross == 0 && std::min(ax, bx) <= px && px <= std::max(ax, bx) && std::min(ay, by) <= py &&
        py <= std::max(ay, by)) {
      return true;  // on the edge
    }
    if ((ay > py) != (by > py)) {
      // The edge meets the row to the right of p when
      // px < ax + (py - ay) * (bx - ax) / (by - ay).
      const int64_t lhs = (px - ax) * (by - ay);
      const int64_t rhs = (py - ay) * (bx - ax);
      if (by > ay ? lhs < rhs : lhs > rhs) inside = !inside;
    }
  }
  return inside;
}

class PolygonTest : public testing::TestWithParam<PolygonCase> {};

TEST_P(PolygonTest, HoldsTheCentresInsideOrOnAnEdge) {
  const PolygonCase& c = GetParam();
  const int w = 24, h = 18;
  PolygonRegion polygon;
  for (const auto& q : c.quarters) polygon.vertices.push_back(Vertex{q.first / 4.0, q.second / 4.0});
  const ScannedPixels expected =
      scanCentres(w, h, 40, [&](int x, int y) { return inPolygon(c.quarters, 4 * x, 4 * y); });
  irtemp::Result<RegionPixels> r = irtemp::regionPixels(polygon, w, h);
  ASSERT_TRUE(r) << errorText(r);
  expectWellFormed(*r);
  EXPECT_EQ(pixelsOf(*r), expected.inside);
  EXPECT_EQ(r->cut, expected.cut);
  if (c.pixels != 0) {
    EXPECT_EQ(r->count(), c.pixels);
  }
  EXPECT_EQ(r->cut, c.cut);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PolygonTest,
    testing::Values(
        // x, y >= 0 and x + y <= 10: the hypotenuse passes through 11 centres.
        PolygonCase{"right_triangle", {{0, 0}, {40, 0}, {0, 40}}, 66, false},
        PolygonCase{"square_with_edges_on_centres", {{8, 8}, {20, 8}, {20, 20}, {8, 20}}, 16, false},
        PolygonCase{"square_between_centres", {{2, 2}, {14, 2}, {14, 14}, {2, 14}}, 9, false},
        // Clockwise and anticlockwise hold the same pixels.
        PolygonCase{"square_the_other_way", {{2, 2}, {2, 14}, {14, 14}, {14, 2}}, 9, false},
        // Slope 2: the long edge passes through (1, 2), (2, 4), (3, 6).
        PolygonCase{"steep_edge_through_centres", {{0, 0}, {16, 32}, {0, 32}}, 25, false},
        PolygonCase{"concave_l", {{4, 4}, {60, 4}, {60, 20}, {20, 20}, {20, 60}, {4, 60}}, 125, false},
        // Crossing edges: even-odd holds both triangles, the crossing is on an edge.
        PolygonCase{"bow_tie", {{0, 0}, {40, 40}, {40, 0}, {0, 40}}, 71, false},
        // A pentagram: its centre is crossed twice, so even-odd leaves it out.
        PolygonCase{"pentagram", {{48, 4}, {72, 68}, {12, 28}, {84, 28}, {24, 68}}, 0, false},
        PolygonCase{"collinear_points_on_a_row", {{0, 8}, {40, 8}, {20, 8}}, 11, false},
        PolygonCase{"thin_sliver", {{15, 10}, {33, 14}, {15, 13}}, 3, false},
        PolygonCase{"over_the_top_left", {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}, 36, true},
        PolygonCase{"over_the_right_edge_by_a_quarter", {{80, 8}, {93, 8}, {93, 16}, {80, 16}}, 12, false},
        PolygonCase{"over_the_right_edge", {{80, 8}, {96, 8}, {96, 16}, {80, 16}}, 12, true},
        PolygonCase{"below_the_frame_but_one_row", {{10, 68}, {30, 68}, {30, 120}, {10, 120}}, 5, true},
        PolygonCase{"needle_out_of_the_frame_between_centres", {{40, 40}, {42, 40}, {41, 160}}, 1, false},
        PolygonCase{"needle_out_of_the_frame_along_a_column", {{40, 40}, {42, 40}, {40, 160}}, 8, true}),
    [](const testing::TestParamInfo<PolygonCase>& info) { return std::string(info.param.name); });

TEST(PolygonTest, EvenOddLeavesThePentagramsCentreOut) {
  // The star's points at (12, 1), (18, 17), (3, 7), (21, 7), (6, 17); its
  // centre, about (12, 10.2), lies inside two of its triangles.
  irtemp::Result<RegionPixels> r = irtemp::regionPixels(
      PolygonRegion{{{12, 1}, {18, 17}, {3, 7}, {21, 7}, {6, 17}}}, 24, 18);
  ASSERT_TRUE(r) << errorText(r);
  EXPECT_FALSE(r->contains(12, 10));
  EXPECT_FALSE(r->contains(11, 11));
  EXPECT_TRUE(r->contains(12, 3));   // the top point
  EXPECT_TRUE(r->contains(5, 7));    // on the edge from (3, 7) to (21, 7)
  EXPECT_TRUE(r->contains(17, 15));  // the bottom right point
}

TEST(PolygonTest, FindsTheCentresOnASteepEdge) {
  // A parallelogram a quarter of a pixel high along y = 3x: the centres
  // (0, 0) and (1, 3) lie on its lower edge, no other inside it.
  irtemp::Result<RegionPixels> r =
      irtemp::regionPixels(PolygonRegion{{{0, 0}, {1.5, 4.5}, {1.5, 4.75}, {0, 0.25}}}, 24, 18);
  ASSERT_TRUE(r) << errorText(r);
  EXPECT_TRUE(r->contains(1, 3));
  EXPECT_TRUE(r->contains(0, 0));
  EXPECT_EQ(r->count(), 2u);
}

// ---- refusals

struct RefusalCase {
  const char* name;
  Region region;
  const char* says;  // a part of the message
};

class RegionRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RegionRefusalTest, RefusesWithAMessage) {
  const RefusalCase& c = GetParam();
  irtemp::Result<RegionPixels> r = irtemp::regionPixels(c.region);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, irtemp::ErrorKind::InvalidArgument);
  EXPECT_NE(r.error().message.find(c.says), std::string::npos) << r.error().message;
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

std::vector<Vertex> manyVertices(size_t n) {
  std::vector<Vertex> v;
  for (size_t i = 0; i < n; ++i) {
    const double a = 2 * 3.141592653589793 * static_cast<double>(i) / static_cast<double>(n);
    v.push_back(Vertex{80 + 50 * std::cos(a), 60 + 50 * std::sin(a)});
  }
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegionRefusalTest,
    testing::Values(
        RefusalCase{"rect_outside", RectRegion{160, 0, 5, 5},
                    "rectangle 160,0,5,5 lies outside the frame (x 0 to 159, y 0 to 119)"},
        RefusalCase{"rect_above", RectRegion{0, -10, 5, 10}, "lies outside the frame (x 0 to 159, y 0 to 119)"},
        // INT_MIN + INT_MAX is -1: the last column lies left of the frame.
        RefusalCase{"rect_ending_left_of_the_frame", RectRegion{INT_MIN, 7, INT_MAX, 2}, "lies outside the frame"},
        RefusalCase{"rect_without_width", RectRegion{10, 10, 0, 5}, "width and height must be at least 1"},
        RefusalCase{"rect_negative_height", RectRegion{10, 10, 5, -1}, "width and height must be at least 1"},
        RefusalCase{"ellipse_zero_radius", EllipseRegion{80, 60, 0, 5}, "the radii RX and RY must be greater than 0"},
        RefusalCase{"ellipse_negative_radius", EllipseRegion{80, 60, 5, -2},
                    "the radii RX and RY must be greater than 0"},
        RefusalCase{"ellipse_nan_centre", EllipseRegion{NaN, 60, 5, 5},
                    "CX is nan; coordinates and radii must be finite"},
        RefusalCase{"ellipse_infinite_radius", EllipseRegion{80, 60, INF, 5}, "RX is inf"},
        RefusalCase{"ellipse_outside", EllipseRegion{-10, 60, 5, 5},
                    "ellipse -10,60,5,5 lies outside the frame (x 0 to 159, y 0 to 119)"},
        RefusalCase{"ellipse_between_centres", EllipseRegion{10.5, 10.5, 0.2, 0.2},
                    "holds no pixel centre (pixel centres lie at whole coordinates; the frame has x 0 to 159, y 0 "
                    "to 119)"},
        RefusalCase{"polygon_of_two", PolygonRegion{{{0, 0}, {5, 5}}},
                    "polygon with 2 vertices: a polygon has at least 3 and at most 1000 vertices"},
        RefusalCase{"polygon_of_none", PolygonRegion{}, "polygon with 0 vertices"},
        RefusalCase{"polygon_too_many", PolygonRegion{manyVertices(1001)}, "at most 1000 vertices"},
        RefusalCase{"polygon_nan", PolygonRegion{{{0, 0}, {5, NaN}, {9, 0}}},
                    "vertex 2: y is nan; polygon coordinates are finite numbers from -1000 to 1000"},
        RefusalCase{"polygon_far", PolygonRegion{{{0, 0}, {5, 5}, {1000.5, 0}}}, "vertex 3: x is 1000.5"},
        RefusalCase{"polygon_outside", PolygonRegion{{{200, 0}, {210, 0}, {205, 10}}},
                    "polygon with 3 vertices lies outside the frame (x 0 to 159, y 0 to 119)"},
        RefusalCase{"polygon_between_centres", PolygonRegion{{{10.2, 10.2}, {10.8, 10.2}, {10.5, 10.8}}},
                    "holds no pixel centre"},
        RefusalCase{"line_outside", LineRegion{10, 10, 160, 10},
                    "line point (160, 10) lies outside the frame (x 0 to 159, y 0 to 119)"},
        RefusalCase{"line_negative", LineRegion{-1, 0, 5, 5}, "line point (-1, 0) lies outside the frame"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(RegionPixelsTest, TakesTheFrameSizeGivenAndRefusesAnEmptyFrame) {
  irtemp::Result<RegionPixels> r = irtemp::regionPixels(RectRegion{2, 1, 10, 10}, 4, 3);
  ASSERT_TRUE(r) << errorText(r);
  EXPECT_EQ(r->count(), 4u);
  EXPECT_TRUE(r->cut);
  EXPECT_NE(errorText(irtemp::regionPixels(RectRegion{0, 0, 1, 1}, 0, 5)).find("at least 1"), std::string::npos);
  EXPECT_NE(errorText(irtemp::regionPixels(RectRegion{5, 0, 1, 1}, 4, 3)).find("(x 0 to 3, y 0 to 2)"),
            std::string::npos);
}

TEST(RegionPixelsTest, PolygonsReachTheirLimits) {
  // Corners at the coordinate limit: every pixel, cut.
  irtemp::Result<RegionPixels> big =
      irtemp::regionPixels(PolygonRegion{{{-1000, -1000}, {1000, -1000}, {1000, 1000}, {-1000, 1000}}});
  ASSERT_TRUE(big) << errorText(big);
  EXPECT_EQ(big->count(), irtemp::FRAME_PIXELS);
  EXPECT_TRUE(big->cut);
  // A needle from the frame to the limit between two columns of centres:
  // its only centre is its base, every row out to the limit is looked at.
  irtemp::Result<RegionPixels> needle =
      irtemp::regionPixels(PolygonRegion{{{10, 100}, {10.5, 100}, {10.25, 1000}, {10.2, 1000}}});
  ASSERT_TRUE(needle) << errorText(needle);
  EXPECT_EQ(needle->count(), 1u);
  EXPECT_FALSE(needle->cut);
}

TEST(RegionPixelsTest, ManyVerticesAreFine) {
  irtemp::Result<RegionPixels> r = irtemp::regionPixels(PolygonRegion{manyVertices(1000)});
  ASSERT_TRUE(r) << errorText(r);
  EXPECT_FALSE(r->cut);
  // A circle of radius 50 holds about pi * 50^2 centres.
  EXPECT_NEAR(static_cast<double>(r->count()), 3.141592653589793 * 2500, 60);
}

TEST(RegionPixelsTest, AMaskOfRunsPutTogetherByHandKeepsToTheFrame) {
  RegionPixels r;
  r.width = 3;
  r.height = 2;
  r.runs = {{0, -2, 3}, {1, 2, 5}, {2, 0, 1}, {-1, 0, 1}};
  EXPECT_EQ(r.mask(), (std::vector<uint8_t>{1, 0, 0, 0, 0, 1}));
}

TEST(RegionPixelsTest, WholeFrameIsEveryPixelUncut) {
  const RegionPixels r = irtemp::wholeFrame();
  expectWellFormed(r);
  EXPECT_EQ(r.count(), irtemp::FRAME_PIXELS);
  EXPECT_FALSE(r.cut);
  EXPECT_EQ(r.runs.size(), 120u);
}

}  // namespace
}  // namespace irtemp::test
