// Atmospheric transmission: the two-stage model with its tables, the bracket
// search, the row of the vapour table, extrapolation, and the calculator's
// update of its transmittance.

#include <cmath>
#include <limits>

#include "calculator_test_support.h"

namespace irtemp::test {
namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

struct TransmissionCase {
  float ambient;
  float humidity;
  int32_t distance;
  float waterContent;  // w, exact
  float waterTransmittance;
  float distanceTransmittance;
  float transmittance;
};

void PrintTo(const TransmissionCase& c, std::ostream* os) {
  *os << shortest(c.ambient) << " C humidity " << shortest(c.humidity) << " at " << c.distance << " m";
}

class TransmissionExample : public ::testing::TestWithParam<TransmissionCase> {};

TEST_P(TransmissionExample, EveryStageGivesTheTabledFloat) {
  const TransmissionCase& c = GetParam();
  const TransmissionModel model;
  const float km = static_cast<float>(c.distance / 1000.0);
  EXPECT_EQ(static_cast<float>(model.interpolateWater(c.waterContent)), c.waterTransmittance);
  EXPECT_EQ(static_cast<float>(model.interpolateDistance(km)), c.distanceTransmittance);
  EXPECT_EQ(model.compute(c.ambient, c.humidity, c.distance), c.transmittance);
}

INSTANTIATE_TEST_SUITE_P(
    Transmission, TransmissionExample,
    ::testing::Values(
        // The defaults: row 74 (23.0 g/m3), w = 0.069.
        TransmissionCase{25.0f, 0.6f, 5, 0.0690000057f, 0.998844266f, 0.999620438f, 0.998465121f},
        // Row 69 (17.3 g/m3), w = 0.865.
        TransmissionCase{20.0f, 0.5f, 100, 0.865f, 0.985599935f, 0.992408514f, 0.978117764f},
        // 10 km lies on a breakpoint: the distance table's value as tabled.
        TransmissionCase{0.0f, 1.0f, 10000, 48.4f, 0.474731177f, 0.785883009f, 0.373083174f},
        // Nothing in the way: both on breakpoint 0.
        TransmissionCase{25.0f, 0.6f, 0, 0.0f, 1.0f, 1.0f, 1.0f},
        // The longest accepted distance, 100 km, is breakpoint 9.
        TransmissionCase{-49.0f, 0.0f, 100000, 0.0f, 1.0f, 0.550400019f, 0.550400019f},
        // Water content far above 200 is extrapolated to 0.
        TransmissionCase{30.0f, 1.0f, 100000, 3030.0f, 0.0f, 0.550400019f, 0.0f},
        // Negative humidity: below the first breakpoint, the first table value.
        TransmissionCase{25.0f, -0.6f, 5, -0.0690000057f, 1.0f, 0.999620438f, 0.999620438f}));

TEST(TransmissionModel, HumidityNotANumberUsesTheFirstWaterValue) {
  const TransmissionModel model;
  EXPECT_EQ(model.compute(25.0f, NaN, 5), 0.999620438f);
  EXPECT_EQ(model.compute(25.0f, NaN, 100000), 0.550400019f);
}

// ---------------------------------------------------------------- findBracket

struct BracketCase {
  float x;
  int lo;
  int hi;
};

void PrintTo(const BracketCase& c, std::ostream* os) { *os << "x " << shortest(c.x); }

class FindBracket : public ::testing::TestWithParam<BracketCase> {};

TEST_P(FindBracket, PicksTheEnclosingBreakpoints) {
  const TransmissionModel model;
  const auto [lo, hi] = model.findBracket(GetParam().x);
  EXPECT_EQ(lo, GetParam().lo);
  EXPECT_EQ(hi, GetParam().hi);
}

INSTANTIATE_TEST_SUITE_P(
    Transmission, FindBracket,
    ::testing::Values(BracketCase{-1.0f, 0, 0}, BracketCase{-Inf, 0, 0}, BracketCase{NaN, 0, 0},
                      BracketCase{-0.0f, 0, 0}, BracketCase{0.0f, 0, 0}, BracketCase{0.1f, 0, 1},
                      // No float equals 0.2; the nearest lies just above it.
                      BracketCase{0.2f, 1, 2}, BracketCase{0.5f, 2, 2}, BracketCase{0.75f, 2, 3},
                      BracketCase{1.0f, 3, 3}, BracketCase{2.0f, 4, 4}, BracketCase{5.0f, 5, 5},
                      BracketCase{10.0f, 6, 6}, BracketCase{20.0f, 7, 7}, BracketCase{49.99f, 7, 8},
                      BracketCase{50.0f, 8, 8}, BracketCase{100.0f, 9, 9}, BracketCase{150.0f, 9, 10},
                      BracketCase{200.0f, 10, 10}, BracketCase{200.01f, 9, 10}, BracketCase{Inf, 9, 10}));

TEST(TransmissionModel, BreakpointsAreTheTabledValues) {
  const TransmissionModel model;
  const double expected[11] = {0, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(model.breakpointAt(i), expected[i]) << i;
}

// ---------------------------------------------------------------- interpolation

struct InterpolationCase {
  float x;
  const char* water;     // digits
  const char* distance;  // digits
};

void PrintTo(const InterpolationCase& c, std::ostream* os) { *os << "x " << shortest(c.x); }

class Interpolation : public ::testing::TestWithParam<InterpolationCase> {};

TEST_P(Interpolation, IsLinearBetweenBreakpointsAndCutAtZero) {
  const TransmissionModel model;
  EXPECT_TRUE(showsDigits(static_cast<float>(model.interpolateWater(GetParam().x)), GetParam().water));
  EXPECT_TRUE(showsDigits(static_cast<float>(model.interpolateDistance(GetParam().x)), GetParam().distance));
}

INSTANTIATE_TEST_SUITE_P(Transmission, Interpolation,
                         ::testing::Values(
                             // Tabled values on the breakpoints.
                             InterpolationCase{0.5f, "0.991683", "0.965717"},
                             InterpolationCase{200.0f, "0.050583", "0.477317"},
                             // Half way: the mean of the two neighbours.
                             InterpolationCase{75.0f, "0.337175", "0.5877585"},
                             // Above 200, the line through 100 and 200 goes on...
                             InterpolationCase{210.0f, "0.034298", "0.4700087"},
                             InterpolationCase{231.0f, "0.0000995", "0.4546613"},
                             InterpolationCase{853.0f, "0.0", "0.00008501"},
                             // ... until it reaches 0.
                             InterpolationCase{232.0f, "0.0", "0.4539304"},
                             InterpolationCase{854.0f, "0.0", "0.0"}, InterpolationCase{1.0e9f, "0.0", "0.0"}));

TEST(TransmissionModel, NegativeExtrapolationIsExactlyZero) {
  const TransmissionModel model;
  EXPECT_EQ(model.interpolateWater(232.0f), 0.0);
  EXPECT_EQ(model.interpolateDistance(854.0f), 0.0);
  EXPECT_EQ(model.interpolateWater(Inf), 0.0);
}

TEST(TransmissionModel, BelowZeroOrNotANumberGivesTheFirstValue) {
  const TransmissionModel model;
  for (float x : {-0.001f, -1000.0f, NaN, -Inf}) {
    EXPECT_EQ(model.interpolateWater(x), 1.0) << x;
    EXPECT_EQ(model.interpolateDistance(x), 1.0) << x;
  }
}

// ---------------------------------------------------------------- vapour rows

// The row shows in the transmittance: with humidity 1 and 1000 m, w is the
// table value itself. Two ambient temperatures share a row when they give
// the same transmittance; neighbouring rows always differ.
struct RowCase {
  float ambient;
  float sameRowAs;
  float nextRow;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << "ambient " << shortest(c.ambient) << " C"; }

class VapourRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(VapourRow, IsTheTruncatedTemperatureKeptInTheTable) {
  const TransmissionModel model;
  const RowCase& c = GetParam();
  EXPECT_EQ(model.compute(c.ambient, 1.0f, 1000), model.compute(c.sameRowAs, 1.0f, 1000));
  EXPECT_NE(model.compute(c.ambient, 1.0f, 1000), model.compute(c.nextRow, 1.0f, 1000));
}

INSTANTIATE_TEST_SUITE_P(Transmission, VapourRow,
                         ::testing::Values(RowCase{-60.0f, -49.0f, -48.0f}, RowCase{-49.5f, -49.0f, -48.0f},
                                           RowCase{-48.5f, -49.0f, -47.0f},  // -0.5 + 49 truncates to row 0
                                           RowCase{-1000.0f, -49.0f, -48.0f}, RowCase{NaN, -49.0f, -48.0f},
                                           RowCase{-Inf, -49.0f, -48.0f}, RowCase{20.999f, 20.0f, 21.0f},
                                           RowCase{-0.5f, -1.0f, 0.0f},  // truncation toward zero, not floor
                                           RowCase{49.5f, 49.0f, 48.0f}, RowCase{60.0f, 49.0f, 48.0f},
                                           RowCase{Inf, 49.0f, 48.0f}));

TEST(TransmissionModel, VapourRowsHoldTheTabledDensities) {
  // With humidity 1 and 1000 m, the water content is the row's density.
  const TransmissionModel model;
  struct {
    float ambient;
    float density;
  } rows[] = {{-49.0f, 0.0431f}, {0.0f, 4.84f}, {20.0f, 17.3f}, {37.0f, 43.6f}, {38.0f, 46.1f}, {49.0f, 78.9f}};
  for (const auto& row : rows) {
    const float expected = static_cast<float>(model.interpolateWater(row.density)) *
                           static_cast<float>(model.interpolateDistance(1.0f));
    EXPECT_EQ(model.compute(row.ambient, 1.0f, 1000), expected) << row.ambient;
  }
}

// ---------------------------------------------------------------- calculator

TEST(Transmittance, DistanceIsTruncatedToWholeMetres) {
  TempHandler calc;
  ObjectPara p = calc.objectPara();
  p.distance = 0.9f;
  ASSERT_TRUE(calc.setObjectPara(p));
  EXPECT_EQ(calc.transmittance(), 1.0f);
  p.distance = 5.99f;
  ASSERT_TRUE(calc.setObjectPara(p));
  EXPECT_EQ(calc.transmittance(), 0.998465121f);
}

TEST(Transmittance, FollowsAmbientAndHumidity) {
  TempHandler calc;
  ObjectPara p = calc.objectPara();
  p.distance = 100.0f;
  ASSERT_TRUE(calc.setObjectPara(p));
  calc.setEnvTemp(20.0f);
  calc.setHumidity(0.5f);
  EXPECT_EQ(calc.transmittance(), 0.978117764f);
  p.distance = 10000.0f;
  ASSERT_TRUE(calc.setObjectPara(p));
  calc.setEnvTemp(0.0f);
  calc.setHumidity(1.0f);
  EXPECT_EQ(calc.transmittance(), 0.373083174f);
}

}  // namespace
}  // namespace irtemp::test
