/*
 * Works out by brute force what the statistics should be and holds the tool's JSON against it. The
 * shape functions try every position of an enlarged frame and list the pixels inside.
 * expectedStats looks up the AD value of each listed pixel, counts it by outcome and takes
 * temperatures from the measured ones. It leaves those sorted in Expected, where the percentile,
 * the counts and the histogram read them. expectStats comes last and turns each difference into a
 * test failure.
 */
#include "stats_reference.h"

#include <algorithm>
#include <cmath>

namespace irtemp::test {

namespace {

// With 160 columns x runs from -100 to 259, so a shape lying wholly beyond that gives no pixels
// and leaves cut false.
constexpr int MARGIN = 100;

// The loop over y must stay the outer one: it yields the reading order by which expectedStats
// settles ties between extremes.
template <typename Holds>
ShapePixels shapePixels(const Holds& holds) {
  ShapePixels s;
  for (int y = -MARGIN; y < ROWS + MARGIN; ++y) {
    for (int x = -MARGIN; x < COLUMNS + MARGIN; ++x) {
      if (!holds(x, y)) continue;
      if (x < 0 || y < 0 || x >= COLUMNS || y >= ROWS) {
        s.cut = true;
      } else {
        s.pixels.push_back({x, y});
      }
    }
  }
  return s;
}

}  // namespace

// The far sides are exclusive: x0 = 100 with w = 30 holds 100 to 129, and a width of 0 holds
// nothing.
ShapePixels rectPixels(int x0, int y0, int w, int h) {
  return shapePixels([&](int x, int y) { return x >= x0 && x < x0 + w && y >= y0 && y < y0 + h; });
}

// The rim belongs to the ellipse: with cx 10 and rx 5, x = 15 on the centre row gives exactly 1.0.
// Both radii are divisors and must not be 0.
ShapePixels ellipsePixels(double cx, double cy, double rx, double ry) {
  return shapePixels([&](int x, int y) {
    const double dx = (x - cx) / rx;
    const double dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
  });
}

// xy holds x and y in turn; the modulo joins the last vertex to the first, so the outline is given
// without repeating its start.
ShapePixels polygonPixels(const std::vector<double>& xy) {
  const size_t n = xy.size() / 2;
  return shapePixels([&](int px, int py) {
    bool inside = false;
    for (size_t i = 0; i < n; ++i) {
      const double ax = xy[2 * i], ay = xy[2 * i + 1];
      const double bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
      // On the edge: collinear and within its box.
      const double cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
      if (cross == 0.0 && px >= std::min(ax, bx) && px <= std::max(ax, bx) && py >= std::min(ay, by) &&
          py <= std::max(ay, by)) {
        return true;
      }
      // One end counts when above the row and the other when not, so a vertex on the row is not
      // counted twice for a side passing through it. Horizontal edges drop out, which keeps by -
      // ay from being 0 below.
      if ((ay > py) != (by > py)) {
        // The edge from 0, 0 to 4, 8 meets row 2 at x = 1, so a pixel at x = 0 has it on its right
        // and changes sides.
        const double xAt = ax + (py - ay) * (bx - ax) / (by - ay);
        if (px < xAt) inside = !inside;
      }
    }
    return inside;
  });
}

double Expected::percentile(double p) const { return numpyPercentile(sorted, p); }

size_t Expected::countAbove(double t) const {
  return static_cast<size_t>(std::count_if(sorted.begin(), sorted.end(), [&](double v) { return v > t; }));
}

size_t Expected::countBelow(double t) const {
  return static_cast<size_t>(std::count_if(sorted.begin(), sorted.end(), [&](double v) { return v < t; }));
}

// Bins are half-open except the last: 4 bins over 20 to 40 put 25 into the second and 40 into the
// fourth. Values outside the range are not counted.
std::vector<size_t> Expected::histogram(int bins, double low, double high) const {
  std::vector<double> edges;
  for (int i = 0; i < bins; ++i) edges.push_back(low + i * ((high - low) / bins));
  // Taken as given, since low plus bins times the width could miss high by a rounding error.
  edges.push_back(high);
  std::vector<size_t> counts(static_cast<size_t>(bins), 0);
  for (double v : sorted) {
    if (v < low || v > high) continue;
    for (int i = 0; i < bins; ++i) {
      if ((v >= edges[i] && v < edges[i + 1]) || (i == bins - 1 && v == high)) {
        ++counts[static_cast<size_t>(i)];
        break;
      }
    }
  }
  return counts;
}

Expected expectedStats(const ReferenceFile& ref, const std::vector<uint16_t>& frame,
                       const std::vector<FramePixel>& pixels) {
  Expected e;
  e.pixels = pixels.size();
  std::vector<FramePixel> measuredPixels;
  std::vector<uint16_t> measuredAds;
  for (const FramePixel& p : pixels) {
    const uint16_t ad = frame[static_cast<size_t>(p.y) * COLUMNS + p.x];
    const std::string outcome = ref.outcome(ad);
    if (outcome == "below the curve") ++e.below;
    if (outcome == "above the curve") ++e.above;
    if (outcome == "no object temperature") ++e.noObjectTemperature;
    if (outcome != "measured") continue;
    measuredPixels.push_back(p);
    measuredAds.push_back(ad);
  }
  // The result is matched to measuredPixels by index, so both lists must be filled together.
  const std::vector<float> measured = ref.spotTemps(measuredAds);
  for (size_t i = 0; i < measured.size(); ++i) {
    const float t = measured[i];
    const auto [x, y] = measuredPixels[i];
    // The strict comparison keeps the first pixel among equals; i == 0 replaces the initial 0,
    // which would otherwise pass for a minimum.
    if (i == 0 || t < e.minTemp) e.minTemp = t, e.minX = x, e.minY = y;
    if (i == 0 || t > e.maxTemp) e.maxTemp = t, e.maxX = x, e.maxY = y;
  }
  e.measured = measured.size();
  // Leaves before the divisions by the count, which would be 0 / 0.
  if (measured.empty()) return e;
  double sum = 0;
  for (float t : measured) sum += t;
  e.mean = sum / static_cast<double>(measured.size());
  double squares = 0;
  for (float t : measured) squares += (t - e.mean) * (t - e.mean);
  // Divides by n, not n - 1: 20 and 30 have a deviation of 5.
  e.stddev = std::sqrt(squares / static_cast<double>(measured.size()));
  e.sorted.assign(measured.begin(), measured.end());
  std::sort(e.sorted.begin(), e.sorted.end());
  return e;
}

void expectStats(const nlohmann::json& j, const Expected& e) {
  EXPECT_EQ(j.at("pixels").get<size_t>(), e.pixels);
  EXPECT_EQ(j.at("measured").get<size_t>(), e.measured);
  // A fatal failure leaves only this function; the calling test goes on.
  ASSERT_EQ(j.at("left_out").size(), 3u);
  EXPECT_EQ(j.at("left_out").at("below the curve").get<size_t>(), e.below);
  EXPECT_EQ(j.at("left_out").at("above the curve").get<size_t>(), e.above);
  EXPECT_EQ(j.at("left_out").at("no object temperature").get<size_t>(), e.noObjectTemperature);
  EXPECT_EQ(j.at("measured").get<size_t>() + e.below + e.above + e.noObjectTemperature,
            j.at("pixels").get<size_t>());
  if (e.measured == 0) {
    for (const char* key : {"min", "max", "mean", "stddev", "median"}) EXPECT_TRUE(j.at(key).is_null()) << key;
    // The extremes are null here, so reading their fields would throw.
    return;
  }
  EXPECT_EQ(j.at("min").at("x").get<int>(), e.minX);
  EXPECT_EQ(j.at("min").at("y").get<int>(), e.minY);
  EXPECT_EQ(bitsOf(j.at("min").at("temperature").get<float>()), bitsOf(e.minTemp));
  EXPECT_EQ(j.at("max").at("x").get<int>(), e.maxX);
  EXPECT_EQ(j.at("max").at("y").get<int>(), e.maxY);
  EXPECT_EQ(bitsOf(j.at("max").at("temperature").get<float>()), bitsOf(e.maxTemp));
  EXPECT_NEAR(j.at("mean").get<double>(), e.mean, 1e-9 * std::fabs(e.mean));
  EXPECT_NEAR(j.at("stddev").get<double>(), e.stddev, 1e-9 * e.stddev);
  EXPECT_EQ(j.at("median").get<double>(), e.percentile(50.0));
}

}  // namespace irtemp::test
