// Line profiles and isotherms.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <irtemp/measurement.hpp>

#include "measure_fixture.h"

namespace irtemp::test {
namespace {

// 4 x 3, temperature 10 * x + y, a few pixels without an object
// temperature holding their placeholders.
irtemp::TemperatureFrame smallFrame() {
  // The last pixel breaks the 10 * x + y pattern on purpose: 25.5 looks like an ordinary
  // temperature, so only its outcome E tells that it is none. The other two placeholders, -4001 at
  // (1, 1) and 4001 at (2, 2), lie far outside the measured values.
  return frameOf(4, 3,
                 {0, 10, 20, 30,  //
                  1, -4001, 21, 31,
                  2, 12, 4001, 25.5f},
                 {M, M, M, M,  //
                  M, L, M, M,
                  M, M, H, E});
}

// The line crosses two pixels without an object temperature, and both stay in the profile with
// their placeholder and outcome instead of being skipped.
TEST(LineProfileTest, GivesIndexPositionDistanceTemperatureAndOutcome) {
  irtemp::Result<std::vector<irtemp::ProfilePoint>> p = irtemp::lineProfile(smallFrame(), {0, 0, 3, 2});
  ASSERT_TRUE(p) << errorText(p);
  // dx = 3, dy = -2, err = 1: (0,0) (1,1) (2,1) (3,2).
  struct Point {
    int x, y;
    double distance;
    float temp;
    Outcome outcome;
  };
  // The points follow from stepping x when 2 * err >= dy and y when 2 * err <= dx: err runs 1, 2,
  // 0, 1, and only the second step leaves y alone. Distances run straight from the start point, so
  // (2, 1) is at sqrt(4 + 1), not at the sum of the steps before it.
  const Point expected[] = {{0, 0, 0.0, 0.0f, M},
                            {1, 1, std::sqrt(2.0), -4001.0f, L},
                            {2, 1, std::sqrt(5.0), 21.0f, M},
                            {3, 2, std::sqrt(13.0), 25.5f, E}};
  // Stops the test here on a wrong size, since the loop indexes four points.
  ASSERT_EQ(p->size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const irtemp::ProfilePoint& q = (*p)[i];
    EXPECT_EQ(q.index, static_cast<int>(i));
    EXPECT_EQ(q.x, expected[i].x);
    EXPECT_EQ(q.y, expected[i].y);
    EXPECT_EQ(q.distance, expected[i].distance);
    EXPECT_EQ(q.temp, expected[i].temp);
    EXPECT_EQ(q.outcome, expected[i].outcome);
  }
}

TEST(LineProfileTest, RefusesPointsOutsideTheFrame) {
  // Each end of the line is tried once: here the second point has x equal to the width, one past
  // the last column, and below the first point has a negative y.
  EXPECT_EQ(errorText(irtemp::lineProfile(smallFrame(), {0, 0, 4, 2})),
            "line point (4, 2) lies outside the frame (x 0 to 3, y 0 to 2); both points of a line lie inside it");
  EXPECT_EQ(errorText(irtemp::lineProfile(smallFrame(), {0, -1, 3, 2})),
            "line point (0, -1) lies outside the frame (x 0 to 3, y 0 to 2); both points of a line lie inside it");
  // Eleven temperatures for 4 x 3 pixels. Both line points lie inside the frame, so the refusal
  // can only come from the frame itself.
  irtemp::TemperatureFrame broken = smallFrame();
  broken.temps.pop_back();
  EXPECT_NE(errorText(irtemp::lineProfile(broken, {0, 0, 1, 1})).find("holds 11 temperatures"), std::string::npos);
}

// A band and the mask it should give on smallFrame, one byte of 0 or 1 per pixel in reading order.
struct BandCase {
  const char* name;
  double low, high;
  std::vector<uint8_t> mask;
};

class IsothermTest : public testing::TestWithParam<BandCase> {};

TEST_P(IsothermTest, MarksTheMeasuredPixelsInTheBand) {
  const BandCase& c = GetParam();
  irtemp::Result<irtemp::Isotherm> iso = irtemp::isotherm(smallFrame(), c.low, c.high);
  ASSERT_TRUE(iso) << errorText(iso);
  EXPECT_EQ(iso->width, 4);
  EXPECT_EQ(iso->height, 3);
  EXPECT_EQ(iso->low, c.low);
  EXPECT_EQ(iso->high, c.high);
  EXPECT_EQ(iso->mask, c.mask);
  // The mask holds only 0 and 1, so its sum is the number of marked pixels.
  size_t count = 0;
  for (uint8_t m : c.mask) count += m;
  EXPECT_EQ(iso->count, count);
}

// The first band, 10 to 21, takes in 10, 20, 21 and 12, with 10 and 21 exactly on its ends. The
// band of -5000 to 5000 spans every value in the frame, so the three pixels it leaves out are
// excluded by their outcome alone. The names become part of the test names and must stay unique,
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsothermTest,
    testing::Values(
        // Both ends belong to the band.
        BandCase{"closed_ends", 10, 21, {0, 1, 1, 0, /**/ 0, 0, 1, 0, /**/ 0, 1, 0, 0}},
        BandCase{"one_temperature", 12, 12, {0, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 1, 0, 0}},
        // The placeholders -4001, 4001 and 25.5 are no temperatures.
        BandCase{"everything", -5000, 5000, {1, 1, 1, 1, /**/ 1, 0, 1, 1, /**/ 1, 1, 0, 0}},
        BandCase{"nothing", 100, 200, {0, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 0}}),
    [](const testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

TEST(IsothermTest, RefusesABandWithoutFiniteOrderedEnds) {
  // A NaN compares false with everything, so a check for low > high alone would let it pass.
  // Likewise 0 to infinity is in order and is refused only for not being finite.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(errorText(irtemp::isotherm(smallFrame(), 30, 20)),
            "isotherm 30 to 20: the band needs finite ends with LO at most HI");
  EXPECT_EQ(errorText(irtemp::isotherm(smallFrame(), nan, 20)),
            "isotherm nan to 20: the band needs finite ends with LO at most HI");
  EXPECT_EQ(errorText(irtemp::isotherm(smallFrame(), 0, std::numeric_limits<double>::infinity())),
            "isotherm 0 to inf: the band needs finite ends with LO at most HI");
}

// The numbers of a refusal: the shortest text that reads back as the same
// double, in plain digits from 1e-05 up to below 1e+16 (and for 0).
TEST(IsothermTest, ARefusalPrintsEachEndAsItsShortestText) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each pair must be an invalid band, or there would be no message to read: either hi is not
  // finite or it is below lo, as in 0.1 to 1e-300. The values sit on both sides of the switch to
  // exponents; 9999999999999998 is the last double below 1e16. A negative zero keeps its sign in
  // the text, a negative NaN does not.
  const struct {
    double lo;
    double hi;
    const char* text;
  } cases[] = {
      {0.00001, inf, "isotherm 0.00001 to inf"},
      {0.0000099999, -inf, "isotherm 9.9999e-06 to -inf"},
      {9999999999999998.0, nan, "isotherm 9999999999999998 to nan"},
      {1e16, -nan, "isotherm 1e+16 to nan"},
      {-0.0, inf, "isotherm -0 to inf"},
      {-20.125, -1e300, "isotherm -20.125 to -1e+300"},
      {0.1, 1e-300, "isotherm 0.1 to 1e-300"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorText(irtemp::isotherm(smallFrame(), c.lo, c.hi)),
              std::string(c.text) + ": the band needs finite ends with LO at most HI");
  }
}

}  // namespace
}  // namespace irtemp::test
