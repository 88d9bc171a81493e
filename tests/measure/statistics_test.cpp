// Statistics over a region: the numbers of the definitions, whichever way
// the measured temperatures are ranked.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <irtemp/measurement.hpp>

#include "measure_fixture.h"
#include "support/numbers.h"

namespace irtemp::test {
namespace {

// The same frame three ways: without AD values (ranked by selection), with
// AD values that rank it (ranked by counting), and with AD values that do
// not (one value shared by two temperatures: counted, found out, selected).
std::vector<std::pair<std::string, TemperatureFrame>> threeWays(const TemperatureFrame& frame) {
  TemperatureFrame disagreeing = withRankingAd(frame);
  for (size_t i = 0; i < frame.temps.size(); ++i) {
    if (frame.outcomes[i] == M && frame.temps[i] != frame.temps[0]) {
      disagreeing.ad[i] = disagreeing.ad[0];
      break;
    }
  }
  return {{"without AD values", frame}, {"with ranking AD values", withRankingAd(frame)},
          {"with disagreeing AD values", disagreeing}};
}

Statistics statisticsOf(const TemperatureFrame& frame, const StatisticsOptions& options) {
  irtemp::Result<Statistics> s = irtemp::statistics(frame, options);
  if (!s) ADD_FAILURE() << s.error().message;
  return s ? *s : Statistics{};
}

// ---- percentiles and the median against numpy

// The values after each name are float32 numbers; the expected numbers are
// numpy 1.24's, printed by
//   v = np.array(values, dtype=np.float32).astype(np.float64)
//   np.percentile(v, p), np.median(v), v.mean(), v.std()
// Between the measured values the frame holds pixels without an object
// temperature, whose placeholders must not count.
struct NumpyCase {
  const char* name;
  std::vector<float> values;
  double median, mean, std;
  std::vector<std::pair<double, double>> percentiles;  // p, np.percentile
};

void PrintTo(const NumpyCase& c, std::ostream* out) { *out << c.name; }

class NumpyPercentileTest : public testing::TestWithParam<NumpyCase> {};

TEST_P(NumpyPercentileTest, GivesNumpysNumbers) {
  const NumpyCase& c = GetParam();
  std::vector<float> temps;
  std::vector<Outcome> outcomes;
  const float placeholders[] = {-4001.0f, 4001.0f, 1e9f};
  const Outcome left[] = {L, H, E};
  for (size_t i = 0; i < c.values.size(); ++i) {
    temps.push_back(c.values[i]);
    outcomes.push_back(M);
    temps.push_back(placeholders[i % 3]);
    outcomes.push_back(left[i % 3]);
  }
  StatisticsOptions options;
  for (const auto& p : c.percentiles) options.percentiles.push_back(p.first);
  for (const auto& [way, frame] : threeWays(frameOf(static_cast<int>(temps.size()), 1, temps, outcomes))) {
    SCOPED_TRACE(way);
    const Statistics s = statisticsOf(frame, options);
    EXPECT_EQ(s.measured, c.values.size());
    EXPECT_EQ(s.leftOut.total(), c.values.size());
    EXPECT_EQ(s.median, c.median);
    EXPECT_EQ(s.mean, c.mean);
    EXPECT_EQ(s.standardDeviation, c.std);
    ASSERT_EQ(s.percentiles.size(), c.percentiles.size());
    for (size_t i = 0; i < c.percentiles.size(); ++i) {
      EXPECT_EQ(s.percentiles[i].percent, c.percentiles[i].first);
      EXPECT_EQ(s.percentiles[i].value, c.percentiles[i].second) << "percentile " << c.percentiles[i].first;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumpyPercentileTest,
    testing::Values(
        NumpyCase{"seven",
                  {3.5f, -1.25f, 7.0f, 7.0f, 2.0f, 10.5f, 0.0f},
                  3.5,
                  4.107142857142857,
                  3.9275972818204345,
                  {{0, -1.25},
                   {10, -0.4999999999999999},
                   {25, 1.0},
                   {33.3, 1.9959999999999996},
                   {50, 3.5},
                   {66.7, 7.0},
                   {75, 7.0},
                   {90, 8.400000000000002},
                   {99.9, 10.479000000000003},
                   {100, 10.5}}},
        NumpyCase{"four",
                  {4.0f, 2.0f, 1.0f, 3.0f},
                  2.5,
                  2.5,
                  1.118033988749895,
                  {{0, 1.0},
                   {10, 1.3},
                   {25, 1.75},
                   {33.3, 1.9989999999999999},
                   {66.7, 3.0010000000000003},
                   {75, 3.25},
                   {90, 3.7},
                   {99.9, 3.9970000000000003},
                   {100, 4.0}}},
        // At the 90th percentile numpy interpolates from the upper value,
        // b - (b-a)*(1-g), which here is one unit in the last place above
        // a + (b-a)*g.
        NumpyCase{"from_the_upper_value",
                  {108.4f, -14.5f, 54.0f, 44.3f, -11.3f},
                  44.29999923706055,
                  36.180000114440915,
                  45.655291535855945,
                  {{10, -13.220000076293946}, {50, 44.29999923706055}, {90, 86.64000091552735}}},
        NumpyCase{"one", {5.0f}, 5.0, 5.0, 0.0, {{0, 5.0}, {33.3, 5.0}, {100, 5.0}}},
        NumpyCase{"ties", {2.5f, 2.5f, 2.5f}, 2.5, 2.5, 0.0, {{0, 2.5}, {50, 2.5}, {99.9, 2.5}}},
        // The median of an even count is the mean of the two middle values.
        NumpyCase{"room",
                  {22.1f, 22.3f, 35.7f, 118.2f, 4.9f, 22.1f},
                  22.199999809265137,
                  37.54999963442484,
                  37.156952015282265,
                  {{0, 4.900000095367432},
                   {10, 13.500000238418579},
                   {25, 22.100000381469727},
                   {33.3, 22.100000381469727},
                   {50, 22.199999809265137},
                   {66.7, 26.78899974822998},
                   {75, 32.35000038146973},
                   {90, 76.94999885559082},
                   {99.9, 117.78749696731576},
                   {100, 118.19999694824219}}}),
    [](const testing::TestParamInfo<NumpyCase>& info) { return std::string(info.param.name); });

// ---- minimum and maximum

TEST(StatisticsTest, OfEqualExtremesGivesTheFirstInReadingOrder) {
  // 4 x 3; the lowest value 1 at (2, 0), (0, 1) and (3, 2); the highest 9 at
  // (3, 0) and (1, 1). A pixel left out holds a lower placeholder.
  const TemperatureFrame frame = frameOf(4, 3,
                                         {5, 5, 1, 9,  //
                                          1, 9, 5, -4001,
                                          5, 5, 5, 1},
                                         {M, M, M, M,  //
                                          M, M, M, L,
                                          M, M, M, M});
  for (const auto& [way, f] : threeWays(frame)) {
    SCOPED_TRACE(way);
    const Statistics s = statisticsOf(f, {});
    ASSERT_TRUE(s.minimum && s.maximum);
    EXPECT_EQ(s.minimum->x, 2);
    EXPECT_EQ(s.minimum->y, 0);
    EXPECT_EQ(s.minimum->temp, 1.0f);
    EXPECT_EQ(s.maximum->x, 3);
    EXPECT_EQ(s.maximum->y, 0);
    EXPECT_EQ(s.maximum->temp, 9.0f);
    // Over the lower two rows the first of each comes later.
    irtemp::Result<Statistics> lower = irtemp::statistics(f, irtemp::RectRegion{0, 1, 4, 2});
    ASSERT_TRUE(lower) << errorText(lower);
    EXPECT_EQ(lower->minimum->x, 0);
    EXPECT_EQ(lower->minimum->y, 1);
    EXPECT_EQ(lower->maximum->x, 1);
    EXPECT_EQ(lower->maximum->y, 1);
    EXPECT_EQ(lower->measured, 7u);
    EXPECT_EQ(lower->leftOut.belowCurve, 1u);
  }
}

// ---- a region without a measured pixel

TEST(StatisticsTest, ARegionWithoutMeasuredPixelsCountsTheOutcomesAndNothingElse) {
  const TemperatureFrame frame = frameOf(3, 2, {-4001, 4001, 30, 12, 12, 12}, {L, H, E, E, M, M});
  StatisticsOptions options;
  options.percentiles = {50, 90};
  options.above = {0};
  options.below = {100};
  options.histogram = irtemp::HistogramOptions{};
  for (const auto& [way, f] : threeWays(frame)) {
    SCOPED_TRACE(way);
    irtemp::Result<Statistics> s = irtemp::statistics(f, irtemp::RectRegion{-1, 0, 4, 2}, options);
    ASSERT_TRUE(s) << errorText(s);
    EXPECT_EQ(s->pixels, 6u);
    EXPECT_TRUE(s->cut);
    EXPECT_EQ(s->measured, 2u);
    irtemp::Result<Statistics> none = irtemp::statistics(f, irtemp::RectRegion{0, 0, 3, 1}, options);
    ASSERT_TRUE(none) << errorText(none);
    EXPECT_EQ(none->pixels, 3u);
    EXPECT_FALSE(none->cut);
    EXPECT_EQ(none->measured, 0u);
    EXPECT_EQ(none->leftOut.belowCurve, 1u);
    EXPECT_EQ(none->leftOut.aboveCurve, 1u);
    EXPECT_EQ(none->leftOut.noObjectTemperature, 1u);
    EXPECT_FALSE(none->minimum || none->maximum || none->mean || none->standardDeviation || none->median);
    ASSERT_EQ(none->percentiles.size(), 2u);
    EXPECT_EQ(none->percentiles[1].percent, 90.0);
    EXPECT_FALSE(none->percentiles[1].value);
    ASSERT_EQ(none->above.size(), 1u);
    EXPECT_EQ(none->above[0].count, 0u);
    EXPECT_FALSE(none->above[0].share);
    // Without a range the histogram has no bins to give; with one, empty bins.
    EXPECT_FALSE(none->histogram);
    StatisticsOptions ranged = options;
    ranged.histogram->low = 0.0;
    ranged.histogram->high = 50.0;
    ranged.histogram->bins = 5;
    irtemp::Result<Statistics> binned = irtemp::statistics(f, irtemp::RectRegion{0, 0, 3, 1}, ranged);
    ASSERT_TRUE(binned && binned->histogram);
    EXPECT_EQ(binned->histogram->counts, std::vector<size_t>(5, 0));
    EXPECT_EQ(binned->histogram->edges, (std::vector<double>{0, 10, 20, 30, 40, 50}));
  }
}

// ---- histograms against numpy

// np.histogram(np.array(values, dtype=np.float32).astype(np.float64),
// bins=bins, range=range) in numpy 1.24.
struct HistogramCase {
  const char* name;
  std::vector<float> values;
  int bins;
  std::optional<std::pair<double, double>> range;
  std::vector<size_t> counts;
  std::vector<double> edges;
  size_t below, above;
};

void PrintTo(const HistogramCase& c, std::ostream* out) { *out << c.name; }

class HistogramTest : public testing::TestWithParam<HistogramCase> {};

TEST_P(HistogramTest, BinsAsNumpyDoes) {
  const HistogramCase& c = GetParam();
  StatisticsOptions options;
  options.histogram = irtemp::HistogramOptions{};
  options.histogram->bins = c.bins;
  if (c.range) {
    options.histogram->low = c.range->first;
    options.histogram->high = c.range->second;
  }
  for (const auto& [way, f] : threeWays(frameOf(static_cast<int>(c.values.size()), 1, c.values))) {
    SCOPED_TRACE(way);
    const Statistics s = statisticsOf(f, options);
    ASSERT_TRUE(s.histogram);
    EXPECT_EQ(s.histogram->counts, c.counts);
    EXPECT_EQ(s.histogram->edges, c.edges);
    EXPECT_EQ(s.histogram->low, c.edges.front());
    EXPECT_EQ(s.histogram->high, c.edges.back());
    EXPECT_EQ(s.histogram->belowRange, c.below);
    EXPECT_EQ(s.histogram->aboveRange, c.above);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistogramTest,
    testing::Values(
        // The last bin holds its right edge; the others do not.
        HistogramCase{"edges_of_the_data", {0, 1, 2, 3, 4}, 4, {}, {1, 1, 1, 2}, {0, 1, 2, 3, 4}, 0, 0},
        HistogramCase{"outside_the_range", {0, 1, 2, 3, 4, -0.5f, 4.5f}, 4, {{0, 4}}, {1, 1, 1, 2}, {0, 1, 2, 3, 4},
                      1, 1},
        // All values equal: the range widens by half a degree each way.
        HistogramCase{"one_value", {7.5f, 7.5f, 7.5f}, 3, {}, {0, 3, 0},
                      {7.0, 7.333333333333333, 7.666666666666667, 8.0}, 0, 0},
        HistogramCase{"room",
                      {22.1f, 22.3f, 35.7f, 118.2f, 4.9f, 22.1f},
                      3,
                      {},
                      {5, 0, 1},
                      {4.900000095367432, 42.66666571299235, 80.43333133061726, 118.19999694824219},
                      0,
                      0},
        // 0.7f lies just below the edge 0.7000000000000001, 0.3f just above
        // 0.30000000000000004.
        HistogramCase{"tenths",
                      {0.1f, 0.2f, 0.3f, 0.7f, 1.0f},
                      10,
                      {{0, 1}},
                      {0, 1, 1, 1, 0, 0, 1, 0, 0, 1},
                      {0.0, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6000000000000001, 0.7000000000000001, 0.8, 0.9,
                       1.0},
                      0,
                      0},
        HistogramCase{"thirds", {0.0f, 1.0f / 3, 2.0f / 3, 1.0f}, 3, {{0, 1}}, {1, 1, 2},
                      {0.0, 0.3333333333333333, 0.6666666666666666, 1.0}, 0, 0},
        HistogramCase{"one_bin", {3, 1, 2}, 1, {}, {3}, {1, 3}, 0, 0}),
    [](const testing::TestParamInfo<HistogramCase>& info) { return std::string(info.param.name); });

// ---- thresholds

TEST(StatisticsTest, CountsAboveAndBelowStrictly) {
  const TemperatureFrame frame = frameOf(5, 1, {10, 20, 20, 30, 4001}, {M, M, M, M, H});
  StatisticsOptions options;
  options.above = {20, 19.5, 30, -1000};
  options.below = {20, 30.5};
  for (const auto& [way, f] : threeWays(frame)) {
    SCOPED_TRACE(way);
    const Statistics s = statisticsOf(f, options);
    ASSERT_EQ(s.above.size(), 4u);
    EXPECT_EQ(s.above[0].threshold, 20.0);
    EXPECT_EQ(s.above[0].count, 1u);
    EXPECT_EQ(s.above[0].share, 0.25);
    EXPECT_EQ(s.above[1].count, 3u);
    EXPECT_EQ(s.above[2].count, 0u);
    EXPECT_EQ(s.above[2].share, 0.0);
    EXPECT_EQ(s.above[3].count, 4u);
    EXPECT_EQ(s.above[3].share, 1.0);
    ASSERT_EQ(s.below.size(), 2u);
    EXPECT_EQ(s.below[0].count, 1u);
    EXPECT_EQ(s.below[1].count, 4u);
  }
}

// ---- refusals

struct OptionsCase {
  const char* name;
  StatisticsOptions options;
  const char* message;
};

void PrintTo(const OptionsCase& c, std::ostream* out) { *out << c.name; }

StatisticsOptions percentiles(std::vector<double> p) {
  StatisticsOptions o;
  o.percentiles = std::move(p);
  return o;
}
StatisticsOptions histogram(int bins, std::optional<double> low = {}, std::optional<double> high = {}) {
  StatisticsOptions o;
  o.histogram = irtemp::HistogramOptions{bins, low, high};
  return o;
}
StatisticsOptions thresholds(std::vector<double> above, std::vector<double> below) {
  StatisticsOptions o;
  o.above = std::move(above);
  o.below = std::move(below);
  return o;
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

class OptionsRefusalTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsRefusalTest, RefusesWithAMessage) {
  const OptionsCase& c = GetParam();
  irtemp::Result<Statistics> s = irtemp::statistics(frameOf(2, 1, {1, 2}), c.options);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().kind, irtemp::ErrorKind::InvalidArgument);
  EXPECT_EQ(s.error().message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsRefusalTest,
    testing::Values(
        OptionsCase{"percentile_below_0", percentiles({50, -1}), "percentile -1: percentiles run from 0 to 100"},
        OptionsCase{"percentile_above_100", percentiles({100.5}), "percentile 100.5: percentiles run from 0 to 100"},
        OptionsCase{"percentile_nan", percentiles({NaN}), "percentile nan: percentiles run from 0 to 100"},
        OptionsCase{"no_bins", histogram(0), "a histogram of 0 bins: the number of bins runs from 1 to 10000"},
        OptionsCase{"too_many_bins", histogram(10001),
                    "a histogram of 10001 bins: the number of bins runs from 1 to 10000"},
        OptionsCase{"one_end", histogram(5, 0.0), "a histogram range needs both ends, LO and HI, or neither"},
        OptionsCase{"empty_range", histogram(5, 3.0, 3.0),
                    "histogram range 3 to 3: the range needs finite ends with LO below HI"},
        OptionsCase{"reversed_range", histogram(5, 4.0, 3.0),
                    "histogram range 4 to 3: the range needs finite ends with LO below HI"},
        OptionsCase{"infinite_range", histogram(5, 0.0, INF),
                    "histogram range 0 to inf: the range needs finite ends with LO below HI"},
        OptionsCase{"width_beyond_the_largest_number", histogram(10, -1e308, 1e308),
                    "histogram range -1e+308 to 1e+308: the ends must lie at most 1.7976931348623157e+308 apart, "
                    "and for 10 bins at least 5.562684646268004e-308"},
        OptionsCase{"width_too_narrow_for_its_bins", histogram(1, 0.0, 4e-324),
                    "histogram range 0 to 5e-324: the ends must lie at most 1.7976931348623157e+308 apart, and "
                    "for 1 bin at least 5.56268464626801e-309"},
        OptionsCase{"nan_threshold", thresholds({}, {NaN}), "threshold nan: thresholds are finite numbers"},
        OptionsCase{"infinite_threshold", thresholds({-INF}, {}), "threshold -inf: thresholds are finite numbers"}),
    [](const testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

// At the limits the refusal names, a histogram still has finite edges and
// puts each temperature into its bin.
TEST(StatisticsTest, AHistogramRangeAtTheAcceptedLimitsHasFiniteEdges) {
  const TemperatureFrame f = frameOf(2, 1, {-1, 1});
  for (const auto& [low, high] : {std::pair<double, double>{-8.9e307, 8.9e307}, {0.0, 5.562684646268004e-308}}) {
    StatisticsOptions o = histogram(10, low, high);
    irtemp::Result<Statistics> s = irtemp::statistics(f, o);
    ASSERT_TRUE(s) << s.error().message;
    for (double e : s->histogram->edges) EXPECT_TRUE(std::isfinite(e)) << low << " to " << high;
  }
  irtemp::Result<Statistics> wide = irtemp::statistics(f, histogram(2, -8.9e307, 8.9e307));
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->histogram->counts, (std::vector<size_t>{1, 1}));
}

TEST(StatisticsTest, RefusesFramesThatDoNotAgreeWithThemselves) {
  TemperatureFrame short_temps = frameOf(2, 2, {1, 2, 3});
  short_temps.outcomes.push_back(M);
  EXPECT_EQ(errorText(irtemp::statistics(short_temps)),
            "a temperature frame of 2 x 2 pixels holds 3 temperatures, 4 outcomes and 0 AD values; it needs 4 of "
            "each (or no AD values)");
  TemperatureFrame short_ad = withRankingAd(frameOf(2, 2, {1, 2, 3, 4}));
  short_ad.ad.pop_back();
  EXPECT_NE(errorText(irtemp::statistics(short_ad)).find("3 AD values"), std::string::npos);
  EXPECT_EQ(errorText(irtemp::statistics(frameOf(0, 0, {}))),
            "a temperature frame of 0 x 0 pixels: width and height must be at least 1");

  TemperatureFrame nan = frameOf(3, 2, {1, 2, 3, 4, std::numeric_limits<float>::quiet_NaN(), 6});
  for (const auto& [way, f] : threeWays(nan)) {
    SCOPED_TRACE(way);
    EXPECT_EQ(errorText(irtemp::statistics(f)),
              "pixel (1, 1) is measured but holds nan; a measured temperature is a finite number");
  }
  // A placeholder that is not finite is no measurement and does not matter.
  TemperatureFrame leftOut = nan;
  leftOut.outcomes[4] = E;
  EXPECT_EQ(errorText(irtemp::statistics(leftOut)), "");

  TemperatureFrame strange = frameOf(2, 1, {1, 2});
  strange.outcomes[1] = static_cast<Outcome>(9);
  EXPECT_EQ(errorText(irtemp::statistics(strange)), "a temperature frame holds an outcome that is none of the four");

  irtemp::Result<irtemp::RegionPixels> region = irtemp::regionPixels(irtemp::RectRegion{0, 0, 2, 2}, 3, 3);
  ASSERT_TRUE(region);
  EXPECT_EQ(errorText(irtemp::statistics(frameOf(2, 2, {1, 2, 3, 4}), *region)),
            "a region of a 3 x 3 frame used on a 2 x 2 frame");
  irtemp::RegionPixels byHand = irtemp::wholeFrame(2, 2);
  byHand.runs[1].length = 3;
  EXPECT_EQ(errorText(irtemp::statistics(frameOf(2, 2, {1, 2, 3, 4}), byHand)),
            "region run 2 (row 1, x 0, 3 pixels) does not lie inside the frame; runs lie inside the frame in reading "
            "order");
  byHand = irtemp::wholeFrame(2, 2);
  byHand.runs.push_back(byHand.runs[0]);
  EXPECT_EQ(errorText(irtemp::statistics(frameOf(2, 2, {1, 2, 3, 4}), byHand)),
            "region run 3 (row 0, x 0, 2 pixels) overlaps or precedes the run before it; runs lie inside the frame "
            "in reading order");
  EXPECT_EQ(errorText(irtemp::statistics(frameOf(2, 2, {1, 2, 3, 4}), irtemp::EllipseRegion{9, 9, 1, 1})),
            "ellipse 9,9,1,1 lies outside the frame (x 0 to 1, y 0 to 1)");
}

// ---- frames of a radiometric file

// Every statistic of frame over region as the definitions give it.
void expectDefinitions(const TemperatureFrame& frame, const irtemp::Region& region) {
  StatisticsOptions options;
  options.percentiles = {0, 0.5, 7, 25, 33.3, 50, 62.5, 90, 99, 100};
  options.histogram = irtemp::HistogramOptions{};
  options.histogram->bins = 37;
  options.above = {20, 150.25};
  options.below = {20, 60};
  irtemp::Result<irtemp::RegionPixels> pixels = irtemp::regionPixels(region, frame.width, frame.height);
  ASSERT_TRUE(pixels) << errorText(pixels);
  const std::vector<uint8_t> mask = pixels->mask();
  const Expected e = expectedStatistics(frame, mask);
  ASSERT_GT(e.measured, 1u);

  irtemp::Result<Statistics> s = irtemp::statistics(frame, region, options);
  ASSERT_TRUE(s) << errorText(s);
  EXPECT_EQ(s->pixels, pixels->count());
  EXPECT_EQ(s->measured, e.measured);
  EXPECT_EQ(s->measured + s->leftOut.total(), s->pixels);
  EXPECT_EQ(s->minimum->temp, e.minimum);
  EXPECT_EQ(frame.index(s->minimum->x, s->minimum->y), e.minimumAt);
  EXPECT_EQ(s->maximum->temp, e.maximum);
  EXPECT_EQ(frame.index(s->maximum->x, s->maximum->y), e.maximumAt);
  EXPECT_EQ(s->mean, e.mean);
  EXPECT_EQ(s->standardDeviation, e.standardDeviation);
  EXPECT_EQ(s->median, e.median);
  for (const irtemp::Percentile& p : s->percentiles) {
    EXPECT_EQ(p.value, numpyPercentile(e.sorted, p.percent)) << "percentile " << p.percent;
  }
  // The histogram by its edges, counted one value at a time.
  ASSERT_TRUE(s->histogram);
  const std::vector<double>& edges = s->histogram->edges;
  ASSERT_EQ(edges.size(), 38u);
  EXPECT_EQ(edges.front(), e.sorted.front());
  EXPECT_EQ(edges.back(), e.sorted.back());
  std::vector<size_t> counts(37, 0);
  for (double t : e.sorted) {
    size_t i = 0;
    while (i + 1 < 37 && t >= edges[i + 1]) ++i;
    ++counts[i];
  }
  EXPECT_EQ(s->histogram->counts, counts);
  for (size_t k = 0; k < 2; ++k) {
    size_t above = 0, below = 0;
    for (double t : e.sorted) {
      above += t > options.above[k] ? 1 : 0;
      below += t < options.below[k] ? 1 : 0;
    }
    EXPECT_EQ(s->above[k].count, above);
    EXPECT_EQ(s->below[k].count, below);
  }
}

// ---- the order that the counting ranks by

// The temperatures of all 65536 AD values under a file's calculator, and
// the AD values at which a measured temperature is lower than the measured
// one before it.
struct AdOrder {
  std::vector<float> temps;
  std::vector<Outcome> outcomes;
  std::vector<int> descents;
};

AdOrder adOrder(irtemp::RadiometricFile& file) {
  AdOrder o;
  std::vector<uint16_t> all(65536);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(i);
  o.temps.resize(all.size());
  o.outcomes.resize(all.size());
  file.temperaturesOf(all.data(), all.size(), o.temps.data(), o.outcomes.data());
  float last = -INFINITY;
  for (size_t i = 0; i < all.size(); ++i) {
    if (o.outcomes[i] != M) continue;
    if (o.temps[i] < last) o.descents.push_back(static_cast<int>(i));
    last = o.temps[i];
  }
  return o;
}

TEST(AdOrderTest, MeasuredTemperaturesDoNotFallAsTheAdValueRises) {
  irtemp::RadiometricFile file = radiometricFile(std::vector<uint16_t>(irtemp::FRAME_PIXELS, 0));
  ASSERT_EQ(file.shutterShift(), 0.0f);
  EXPECT_EQ(adOrder(file).descents, std::vector<int>{});

  irtemp::Parameters p = file.parameters();
  p.emissivity = 0.3f;
  p.reflected = 60.0f;
  p.offset = -7.5f;
  ASSERT_TRUE(file.setParameters(p).empty());
  const AdOrder o = adOrder(file);
  EXPECT_EQ(o.descents, std::vector<int>{});
  // Only the measured ones: the placeholder of a pixel without an object
  // temperature (its curve temperature) lies above measured temperatures of
  // higher AD values.
  size_t lastUnbalanced = 0;
  for (size_t i = 0; i < o.temps.size(); ++i) {
    if (o.outcomes[i] == E) lastUnbalanced = i;
  }
  ASSERT_GT(lastUnbalanced, 0u);
  ASSERT_EQ(o.outcomes[lastUnbalanced + 1], M);
  EXPECT_GT(o.temps[lastUnbalanced], o.temps[lastUnbalanced + 1]);
}

struct WrapCase {
  const char* name;
  std::optional<int32_t> shift;
  int descent;        // where the measured temperatures fall
  int lastBelowWrap;  // the highest AD value measured below the descent
};

class AdWrapTest : public testing::TestWithParam<WrapCase> {};

// The AD value plus the shift is taken modulo 65536, so a shift can carry
// the AD values at one end of the range to the other end of the curve: once
// in the whole range the measured temperatures fall.
TEST_P(AdWrapTest, TheShutterShiftCanCarryOneEndOfTheRangeToTheOtherEndOfTheCurve) {
  const WrapCase& c = GetParam();
  irtemp::RadiometricFile file = radiometricFile(std::vector<uint16_t>(irtemp::FRAME_PIXELS, 0), c.shift);
  const AdOrder o = adOrder(file);
  EXPECT_EQ(o.descents, std::vector<int>{c.descent});
  EXPECT_EQ(o.outcomes[static_cast<size_t>(c.descent)], M);
  EXPECT_NE(o.outcomes[static_cast<size_t>(c.descent) - 1], M);
  EXPECT_EQ(o.outcomes[static_cast<size_t>(c.lastBelowWrap)], M);
  EXPECT_NE(o.outcomes[static_cast<size_t>(c.lastBelowWrap) + 1], M);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdWrapTest,
    testing::Values(
        // AD 0 ... 50000 meet the curve (1000 ... 60000) at 10000 ... 60000;
        // 56536 ... 65535 wrap round to 1000 ... 9999.
        WrapCase{"up_by_10000", 10000, 56536, 50000},
        // 45536 is -20000 modulo 65536: 0 ... 14464 meet the curve at
        // 45536 ... 60000, and 21000 ... 65535 at 1000 ... 45535.
        WrapCase{"round_to_20000_down", 45536, 21000, 14464},
        // The shift that the shutter temperature of 25 C gives this curve.
        WrapCase{"from_the_shutter", std::nullopt, 29818, 23282}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// An AD frame across the whole curve (1000 ... 60000) and past both ends,
// with a hot spot and a stripe of repeated values.
std::vector<uint16_t> sceneAd() {
  std::vector<uint16_t> ad(irtemp::FRAME_PIXELS);
  for (int y = 0; y < irtemp::FRAME_HEIGHT; ++y) {
    for (int x = 0; x < irtemp::FRAME_WIDTH; ++x) {
      int v = 600 + 380 * x + 37 * y + (x * 7919 + y * 104729) % 211;
      if (y >= 50 && y < 56) v = 20000;
      if ((x - 120) * (x - 120) + (y - 30) * (y - 30) < 50) v = 61000;
      ad[static_cast<size_t>(y) * irtemp::FRAME_WIDTH + static_cast<size_t>(x)] = static_cast<uint16_t>(v);
    }
  }
  return ad;
}

const irtemp::Region REGIONS[] = {
    irtemp::RectRegion{0, 0, 160, 120},
    irtemp::RectRegion{-10, 40, 60, 30},
    irtemp::EllipseRegion{120.5, 30, 20, 12.5},
    irtemp::EllipseRegion{3, 117, 30, 10},
    irtemp::PolygonRegion{{{5, 5}, {150.5, 20}, {80, 110.25}, {40, 60}}},
    irtemp::LineRegion{0, 119, 159, 0},
};

TEST(FileStatisticsTest, AFileFrameGivesTheDefinitionsNumbers) {
  irtemp::RadiometricFile file = radiometricFile(sceneAd());
  // Low emissivity and a hot reflection leave the coldest pixels without an
  // object temperature.
  irtemp::Parameters p = file.parameters();
  p.emissivity = 0.3f;
  p.reflected = 60.0f;
  ASSERT_TRUE(file.setParameters(p).empty());
  const TemperatureFrame frame = file.temperatures();
  ASSERT_EQ(frame.ad, file.adFrame());
  size_t outcomes[4] = {0, 0, 0, 0};
  for (Outcome o : frame.outcomes) ++outcomes[static_cast<size_t>(o)];
  ASSERT_GT(outcomes[static_cast<size_t>(L)], 0u);
  ASSERT_GT(outcomes[static_cast<size_t>(H)], 0u);
  ASSERT_GT(outcomes[static_cast<size_t>(E)], 0u);

  for (const irtemp::Region& region : REGIONS) {
    SCOPED_TRACE(irtemp::regionKindName(irtemp::regionKind(region)));
    expectDefinitions(frame, region);
    TemperatureFrame withoutAd = frame;
    withoutAd.ad.clear();
    expectDefinitions(withoutAd, region);
  }
}

TEST(FileStatisticsTest, AShutterShiftThatWrapsAdValuesDoesNotUpsetTheRanking) {
  // A shift of 10000 carries the AD values above 55535 past 65535 to the
  // bottom of the curve: there a higher AD value means a lower temperature.
  std::vector<uint16_t> ad = sceneAd();
  for (size_t i = 0; i < ad.size(); i += 3) ad[i] = static_cast<uint16_t>(56600 + (i % 4000));
  irtemp::RadiometricFile file = radiometricFile(ad, 10000);
  const TemperatureFrame frame = file.temperatures();
  // The fixture does what it is meant to: two measured pixels whose order
  // by AD value is the reverse of their order by temperature.
  const irtemp::Conversion high = file.temperatureOf(40000);
  const irtemp::Conversion wrapped = file.temperatureOf(58000);
  ASSERT_TRUE(high.measured() && wrapped.measured());
  ASSERT_LT(wrapped.temp, high.temp);

  for (const irtemp::Region& region : REGIONS) {
    SCOPED_TRACE(irtemp::regionKindName(irtemp::regionKind(region)));
    expectDefinitions(frame, region);
  }
}

}  // namespace
}  // namespace irtemp::test
