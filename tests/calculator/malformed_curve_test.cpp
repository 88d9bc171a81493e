// Curves that a damaged file can carry: no points, one point, more points
// than the arrays hold, descending points and repeated points. No lookup may
// read outside the point arrays (the sanitizer build checks the indices).

#include <cmath>
#include <limits>
#include <vector>

#include "calculator_test_support.h"

namespace irtemp::test {
namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

// Apparent temperatures from far below to far above any curve, and NaN.
std::vector<float> temperatureSweep() {
  std::vector<float> temps;
  for (float t = -140.0f; t <= 4100.0f; t += 0.75f) temps.push_back(t);
  temps.push_back(NaN);
  return temps;
}

// Every AD value and every temperature of the sweep ends out of range, with
// the values that go with the status; never in a number.
void expectOnlyOutOfRange(const TempHandler& calc) {
  for (int ad = 0; ad <= 65535; ++ad) {
    const TempResult r = calc.lookupTemp(static_cast<uint16_t>(ad));
    const std::string s = statusOf(r);
    ASSERT_TRUE(s == "L" || s == "H") << "ad " << ad << " gave " << s;
    ASSERT_EQ(r.temp, s == "L" ? -4001.0f : 4001.0f) << "ad " << ad;
    ASSERT_EQ(r.ad, ad);
  }
  for (float t : temperatureSweep()) {
    const TempResult r = calc.lookupAD(t);
    const std::string s = statusOf(r);
    ASSERT_TRUE(s == "<<<" || s == ">>>") << "temp " << t << " gave " << s;
    ASSERT_EQ(r.ad, s == "<<<" ? 61535 : 4001) << "temp " << t;
  }
}

struct UnusableCase {
  const char* name;
  CalibrationCurve curve;
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class UnusableCurve : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableCurve, AnswersEveryLookupOutOfRange) {
  TempHandler calc;
  calc.loadCurve(GetParam().curve);
  expectOnlyOutOfRange(calc);
}

TEST_P(UnusableCurve, GivesNoNumberThroughTheConversions) {
  TempHandler calc;
  calc.loadCurve(GetParam().curve);
  calc.setShutterDeltaAD(0);
  for (int ad = 0; ad <= 65535; ad += 97) {
    const std::string s = statusOf(calc.tempFromAD(static_cast<uint16_t>(ad)));
    ASSERT_TRUE(s == "L" || s == "H") << "ad " << ad << " gave " << s;
  }
  for (float t : temperatureSweep()) {
    const std::string s = statusOf(calc.adFromTemp(t));
    ASSERT_NE(s, "OK") << "temp " << t;
  }
}

CalibrationCurve withoutPoints() {
  // The arrays still hold values; a count of 0 must keep them out of play.
  CalibrationCurve c = threePointCurve();
  c.pointCount = 0;
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    MalformedCurve, UnusableCurve,
    ::testing::Values(UnusableCase{"NoPoints", withoutPoints()},
                      UnusableCase{"DescendingAd", makeCurve({{30000, -20}, {20000, 30}, {10000, 120}})},
                      UnusableCase{"AdDescendingInside", makeCurve({{10000, -20}, {25000, 30}, {20000, 60}, {30000, 120}})},
                      UnusableCase{"DescendingTemps", makeCurve({{10000, 120}, {20000, 30}, {30000, -20}})},
                      UnusableCase{"TempsDescendingInside",
                                   makeCurve({{10000, -20}, {20000, 60}, {25000, 30}, {30000, 120}})}),
    [](const ::testing::TestParamInfo<UnusableCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- one point

// A lone point answers its own AD value and, where the apparent temperature
// converts back to exactly the point temperature, its own temperature.
TEST(OnePointCurve, AnswersOnlyAtThePoint) {
  CalibrationCurve c = makeCurve({{20000, 25}});
  c.pointAD[1] = 30000;  // a stale second entry must not count
  c.pointTemp[1] = 90;
  TempHandler calc;
  calc.loadCurve(c);
  EXPECT_EQ(calc.curve().minAD, 20000);
  EXPECT_EQ(calc.curve().maxAD, 20000);

  const TempResult at = calc.lookupTemp(20000);
  EXPECT_EQ(statusOf(at), "OK");
  EXPECT_EQ(at.temp, pointToApparent(25.0f));
  EXPECT_EQ(statusOf(calc.lookupTemp(19999)), "L");
  EXPECT_EQ(statusOf(calc.lookupTemp(20001)), "H");
  EXPECT_EQ(statusOf(calc.lookupTemp(30000)), "H");

  ASSERT_EQ(apparentToPoint(pointToApparent(25.0f)), 25.0f);
  const TempResult back = calc.lookupAD(pointToApparent(25.0f));
  EXPECT_EQ(statusOf(back), "OK");
  EXPECT_EQ(back.ad, 20000);
  EXPECT_EQ(statusOf(calc.lookupAD(24.99f)), "<<<");
  EXPECT_EQ(statusOf(calc.lookupAD(25.01f)), ">>>");
  EXPECT_EQ(statusOf(calc.lookupAD(60.0f)), ">>>");
}

TEST(OnePointCurve, InexactRoundTripEndsOutOfRange) {
  // 30 C does not come back exactly from its apparent temperature.
  const float apparent = pointToApparent(30.0f);
  ASSERT_NE(apparentToPoint(apparent), 30.0f);
  TempHandler calc;
  calc.loadCurve(makeCurve({{20000, 30}}));
  EXPECT_EQ(statusOf(calc.lookupTemp(20000)), "OK");
  const std::string s = statusOf(calc.lookupAD(apparent));
  EXPECT_TRUE(s == "<<<" || s == ">>>") << s;
}

TEST(OnePointCurve, ShutterAtThePointGivesThePointsShift) {
  TempHandler calc;
  calc.loadCurve(makeCurve({{20000, 25}}));
  calc.setShutterTemp(25.0f);
  EXPECT_EQ(calc.shutterDeltaAD(), 20000.0f - 32768.0f);
  // Elsewhere the line through (30 C, 32768) and the point.
  calc.setShutterTemp(pointToApparent(20.0f));
  // (20000 - 32768) x (20 - 30) / (25 - 30)
  EXPECT_EQ(calc.shutterDeltaAD(), -25536.0f);
}

TEST(OnePointCurve, TwoEqualPointsActAsOne) {
  TempHandler calc;
  calc.loadCurve(makeCurve({{20000, 25}, {20000, 25}}));
  EXPECT_EQ(calc.lookupTemp(20000).temp, 25.0f);
  EXPECT_EQ(calc.lookupAD(25.0f).ad, 20000);
  EXPECT_EQ(statusOf(calc.lookupAD(25.01f)), ">>>");
}

// ---------------------------------------------------------------- too many points

CalibrationCurve sixtyPoints(uint16_t count) {
  CalibrationCurve c{};
  for (int k = 0; k < CURVE_MAX_POINTS; ++k) {
    c.pointAD[k] = static_cast<uint16_t>(1000 + k * 1000);
    c.pointTemp[k] = static_cast<int16_t>(-40 + k * 15);
  }
  c.pointCount = count;
  return c;
}

class OversizedCount : public ::testing::TestWithParam<uint16_t> {};

TEST_P(OversizedCount, IsCutToTheSixtyPointsTheArraysHold) {
  TempHandler cut;
  cut.loadCurve(sixtyPoints(GetParam()));
  TempHandler sixty;
  sixty.loadCurve(sixtyPoints(60));
  EXPECT_EQ(cut.curve().minAD, 1000);
  EXPECT_EQ(cut.curve().maxAD, 60000);
  EXPECT_EQ(cut.shutterDeltaAD(), sixty.shutterDeltaAD());
  for (int ad = 0; ad <= 65535; ad += 7) {
    const TempResult a = cut.lookupTemp(static_cast<uint16_t>(ad));
    const TempResult b = sixty.lookupTemp(static_cast<uint16_t>(ad));
    ASSERT_EQ(statusOf(a), statusOf(b)) << ad;
    ASSERT_EQ(bitsOf(a.temp), bitsOf(b.temp)) << ad;
  }
  for (float t : temperatureSweep()) {
    const TempResult a = cut.lookupAD(t);
    const TempResult b = sixty.lookupAD(t);
    ASSERT_EQ(statusOf(a), statusOf(b)) << t;
    ASSERT_EQ(a.ad, b.ad) << t;
  }
  // The last point still answers; past it the curve ends.
  EXPECT_EQ(statusOf(cut.lookupTemp(60000)), "OK");
  EXPECT_EQ(statusOf(cut.lookupTemp(60001)), "H");
}

INSTANTIATE_TEST_SUITE_P(MalformedCurve, OversizedCount, ::testing::Values(61, 1000, 65535));

// ---------------------------------------------------------------- repeated points

TEST(RepeatedPoints, AnAdPlateauIsPassedOver) {
  TempHandler calc;
  calc.loadCurve(makeCurve({{10000, -20}, {20000, 30}, {20000, 60}, {30000, 120}}));
  // At the plateau the first segment that holds the value answers...
  const TempResult at = calc.lookupTemp(20000);
  EXPECT_EQ(statusOf(at), "OK");
  EXPECT_EQ(at.temp, pointToApparent(30.0f));
  // ... and one unit above it, the segment behind the plateau.
  const TempResult above = calc.lookupTemp(20001);
  EXPECT_GT(above.temp, pointToApparent(60.0f));
  EXPECT_LT(above.temp, pointToApparent(61.0f));
  // Every point temperature between 30 and 60 C has the AD value 20000.
  for (float t : {31.0f, 45.0f, 58.0f}) {
    const TempResult r = calc.lookupAD(t);
    EXPECT_EQ(statusOf(r), "OK") << t;
    EXPECT_EQ(r.ad, 20000) << t;
  }
}

TEST(RepeatedPoints, ATemperaturePlateauIsPassedOver) {
  TempHandler calc;
  calc.loadCurve(makeCurve({{10000, -20}, {20000, 25}, {30000, 25}, {40000, 80}}));
  for (uint16_t ad : {uint16_t{20000}, uint16_t{25000}, uint16_t{30000}}) {
    const TempResult r = calc.lookupTemp(ad);
    EXPECT_EQ(statusOf(r), "OK") << ad;
    EXPECT_EQ(r.temp, 25.0f) << ad;
  }
  // 25 C itself is found on the first segment, at its upper end.
  EXPECT_EQ(calc.lookupAD(25.0f).ad, 20000);
  EXPECT_GT(calc.lookupAD(25.5f).ad, 30000);
}

TEST(RepeatedPoints, ShutterShiftStaysFinite) {
  TempHandler calc;
  calc.loadCurve(makeCurve({{10000, -20}, {20000, 25}, {20000, 25}, {30000, 25}, {40000, 80}}));
  for (float s : {-30.0f, 0.0f, 25.0f, 40.0f, 200.0f}) {
    calc.setShutterTemp(s);
    EXPECT_TRUE(std::isfinite(calc.shutterDeltaAD())) << s;
  }
  calc.setShutterTemp(25.0f);
  EXPECT_EQ(calc.shutterDeltaAD(), 20000.0f - 32768.0f);
}

}  // namespace
}  // namespace irtemp::test
