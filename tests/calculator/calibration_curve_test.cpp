// The calibration curve: its two temperature scales, the two lookups on the
// default and on a three-point curve, the segment search, and installation.

#include <cmath>
#include <limits>

#include "calculator_test_support.h"

namespace irtemp::test {
namespace {

// NaN serves only as an input here. It compares unequal to everything, itself included, so the
// tables below name an expected NaN by the text "nan" and the checks test for it with isnan.
const float NaN = std::numeric_limits<float>::quiet_NaN();

// ---------------------------------------------------------------- scales

struct ScaleCase {
  float input;
  // The number of decimals sets the tolerance of showsDigits: "983.8279" allows 0.00005 either
  // way, "1.421189" only 0.0000005. Dropping a trailing zero therefore loosens the check tenfold.
  const char* expected;  // digits as quoted; "nan" for not a number
};

// GoogleTest finds PrintTo by the type of its argument and uses it to show the parameter of a
// failing case, so it has to stay in the namespace of ScaleCase.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << shortest(c.input) << " C"; }

// An empty fixture that only carries the parameter type. The two directions need a fixture each,
// because every table instantiated on a fixture runs through all of its TEST_P bodies.
class PointToApparent : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PointToApparent, GivesTheBlackBodyTemperature) {
  const ScaleCase& c = GetParam();
  EXPECT_TRUE(showsDigits(pointToApparent(c.input), c.expected));
}

// The apparent temperature lies on the 25 C side of the point temperature: 0 C rises to 1.42 C,
// while 120 C falls to 116.67 C.
INSTANTIATE_TEST_SUITE_P(Curve, PointToApparent,
                         ::testing::Values(ScaleCase{0.0f, "1.421189"}, ScaleCase{1000.0f, "983.8279"},
                                           ScaleCase{5.0f, "6.106496"}, ScaleCase{-20.0f, "-17.12515"},
                                           ScaleCase{30.0f, "29.75583"}, ScaleCase{120.0f, "116.6690"}));

// At 25 C the two scales cross. Later tests use this temperature wherever they need a conversion
// that leaves the value exactly as it was.
TEST(CurveScale, BothScalesAgreeExactlyAt25C) {
  EXPECT_EQ(pointToApparent(25.0f), 25.0f);
  EXPECT_EQ(apparentToPoint(25.0f), 25.0f);
}

class ApparentToPoint : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ApparentToPoint, GivesTheEmitterTemperature) {
  const ScaleCase& c = GetParam();
  const float t = apparentToPoint(c.input);
  // NaN needs its own branch: showsDigits compares a difference with a tolerance, and such a
  // comparison is false for NaN even when the quoted text is "nan".
  if (std::string(c.expected) == "nan") {
    EXPECT_TRUE(std::isnan(t)) << t;
  } else {
    EXPECT_TRUE(showsDigits(t, c.expected));
  }
}

INSTANTIATE_TEST_SUITE_P(Curve, ApparentToPoint,
                         ::testing::Values(ScaleCase{30.0f, "30.25640"}, ScaleCase{100.0f, "102.8753"},
                                           ScaleCase{1.0f, "-0.4503898"}, ScaleCase{1000.0f, "1016.383"},
                                           ScaleCase{-30.0f, "-34.13783"}, ScaleCase{200.0f, "205.1591"},
                                           // Below about -132.16 C no emitter gives the radiance.
                                           ScaleCase{-132.0f, "-235.8609"}, ScaleCase{-132.2f, "nan"},
                                           ScaleCase{-140.0f, "nan"}, ScaleCase{NaN, "nan"}));

// ---------------------------------------------------------------- lookupTemp

struct TempLookupCase {
  uint16_t ad;
  const char* status;
  // For a reading outside the curve this is the marker that goes with the status: -4001 for "L",
  // 4001 for "H".
  const char* temp;  // digits as quoted
};

void PrintTo(const TempLookupCase& c, std::ostream* os) { *os << "ad " << c.ad; }

void expectTempLookup(const TempResult& r, const TempLookupCase& c) {
  EXPECT_EQ(statusOf(r), c.status);
  EXPECT_EQ(r.ad, c.ad);
  EXPECT_TRUE(showsDigits(r.temp, c.temp));
  // A plain lookup applies no shutter shift, so the fields that describe one must stay 0.
  EXPECT_EQ(r.correctedAD, 0);
  EXPECT_EQ(r.adShift, 0);
  // Comparing the bits also rejects -0.0, which would pass as equal to 0.0f.
  EXPECT_EQ(bitsOf(r.rawTemp), 0u);
}

class DefaultCurveTempLookup : public ::testing::TestWithParam<TempLookupCase> {};

TEST_P(DefaultCurveTempLookup, CoversTheWholeAdRange) {
  TempHandler calc;
  expectTempLookup(calc.lookupTemp(GetParam().ad), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Curve, DefaultCurveTempLookup,
                         ::testing::Values(TempLookupCase{0, "OK", "1.421189"},
                                           TempLookupCase{32768, "OK", "490.3785"},
                                           TempLookupCase{65535, "OK", "983.8279"}));

class ThreePointCurveTempLookup : public ::testing::TestWithParam<TempLookupCase> {};

TEST_P(ThreePointCurveTempLookup, InterpolatesOrReportsTheRange) {
  TempHandler calc;
  calc.loadCurve(threePointCurve());
  expectTempLookup(calc.lookupTemp(GetParam().ad), GetParam());
}

// Both ends of the AD range belong to the curve: 10000 and 30000 answer, 9999 and 30001 do not. AD
// 15000 lies halfway between -20 and 30 C, so the curve gives 5 C, or 6.106496 C apparent.
INSTANTIATE_TEST_SUITE_P(
    Curve, ThreePointCurveTempLookup,
    ::testing::Values(TempLookupCase{9999, "L", "-4001.0"}, TempLookupCase{30001, "H", "4001.0"},
                      TempLookupCase{0, "L", "-4001.0"}, TempLookupCase{65535, "H", "4001.0"},
                      TempLookupCase{10000, "OK", "-17.12515"}, TempLookupCase{15000, "OK", "6.106496"},
                      TempLookupCase{20000, "OK", "29.75583"}, TempLookupCase{30000, "OK", "116.6690"}));

// The table above quotes these markers with one decimal and so accepts an error of 0.05; here they
// must match exactly.
TEST(CurveLookup, OutOfRangeTemperaturesAreExact) {
  TempHandler calc;
  calc.loadCurve(threePointCurve());
  EXPECT_EQ(calc.lookupTemp(9999).temp, -4001.0f);
  EXPECT_EQ(calc.lookupTemp(30001).temp, 4001.0f);
}

// ---------------------------------------------------------------- lookupAD

struct AdLookupCase {
  float apparent;
  const char* status;
  // Out of range this holds a marker instead of a reading: 4001 above the curve, and 61535 below
  // it, which is -4001 wrapped to 16 bits (65536 - 4001).
  uint16_t ad;
  const char* temp;  // the point temperature reported; "nan" for not a number
};

void PrintTo(const AdLookupCase& c, std::ostream* os) { *os << shortest(c.apparent) << " C"; }

void expectAdLookup(const TempResult& r, const AdLookupCase& c) {
  EXPECT_EQ(statusOf(r), c.status);
  EXPECT_EQ(r.ad, c.ad);
  if (std::string(c.temp) == "nan") {
    EXPECT_TRUE(std::isnan(r.temp)) << r.temp;
  } else {
    EXPECT_TRUE(showsDigits(r.temp, c.temp));
  }
  EXPECT_EQ(r.correctedAD, 0);
  EXPECT_EQ(r.adShift, 0);
  EXPECT_EQ(bitsOf(r.rawTemp), 0u);
}

class DefaultCurveAdLookup : public ::testing::TestWithParam<AdLookupCase> {};

// The apparent temperature is first converted to the point scale, then interpolated, and the
// fraction is dropped. For 30 C that is 30.25640 / 1000 x 65535 = 1982.85, which gives 1982 where
// rounding would give 1983.
TEST_P(DefaultCurveAdLookup, TruncatesTheInterpolatedAd) {
  TempHandler calc;
  expectAdLookup(calc.lookupAD(GetParam().apparent), GetParam());
}

// The range is judged on the converted temperature: 1 C apparent becomes -0.45 C and falls below
// the first point at 0 C. An input of -140 C converts to NaN and is reported as ">>>", although it
// is far colder than the curve.
INSTANTIATE_TEST_SUITE_P(Curve, DefaultCurveAdLookup,
                         ::testing::Values(AdLookupCase{25.0f, "OK", 1638, "25.0"},  // v = 1638.375
                                           AdLookupCase{30.0f, "OK", 1982, "30.25640"},
                                           AdLookupCase{100.0f, "OK", 6741, "102.8753"},
                                           AdLookupCase{1.0f, "<<<", 61535, "-0.4503898"},
                                           AdLookupCase{1000.0f, ">>>", 4001, "1016.383"},
                                           AdLookupCase{-140.0f, ">>>", 4001, "nan"},
                                           AdLookupCase{NaN, ">>>", 4001, "nan"}));

class ThreePointCurveAdLookup : public ::testing::TestWithParam<AdLookupCase> {};

TEST_P(ThreePointCurveAdLookup, InterpolatesOrReportsTheRange) {
  TempHandler calc;
  calc.loadCurve(threePointCurve());
  expectAdLookup(calc.lookupAD(GetParam().apparent), GetParam());
}

// 25 C lies 45/50 of the way from -20 to 30 C, so its AD value is 10000 + 0.9 x 10000 = 19000. The
// converted 4.999997 C falls just short of 5 C, and truncation turns that into 14999.
INSTANTIATE_TEST_SUITE_P(Curve, ThreePointCurveAdLookup,
                         ::testing::Values(AdLookupCase{25.0f, "OK", 19000, "25.0"},
                                           // 15000 gave 6.106496; the way back loses one unit.
                                           AdLookupCase{6.106496f, "OK", 14999, "4.999997"},
                                           AdLookupCase{-30.0f, "<<<", 61535, "-34.13783"},
                                           AdLookupCase{200.0f, ">>>", 4001, "205.1591"}));

TEST(CurveLookup, AdLookupReportsThePointTemperatureBitForBit) {
  TempHandler calc;
  const float apparent = 30.0f;
  EXPECT_EQ(bitsOf(calc.lookupAD(apparent).temp), bitsOf(apparentToPoint(apparent)));
  EXPECT_EQ(calc.lookupAD(25.0f).temp, 25.0f);
}

// ---------------------------------------------------------------- segments

// Point temperatures whose apparent temperature converts back to exactly the
// same point temperature, so that both lookups can land on the points.
CalibrationCurve sixPointCurve() {
  // A point at 30 C, as in the three-point curve, would not do here, since it does not survive the
  // conversion both ways.
  return makeCurve({{5000, -40}, {12000, -10}, {20000, 13}, {26000, 25}, {33000, 40}, {47000, 70}});
}

TEST(CurveSegments, EveryPointGivesItsOwnTemperatureInBothDirections) {
  TempHandler calc;
  const CalibrationCurve c = sixPointCurve();
  calc.loadCurve(c);
  for (int k = 0; k < c.pointCount; ++k) {
    SCOPED_TRACE(k);
    const float apparent = pointToApparent(c.pointTemp[k]);
    // Checked first because a result slightly too low would be truncated to the AD value below the
    // point, or fall out of range at the first point, and look like a lookup fault.
    ASSERT_EQ(apparentToPoint(apparent), c.pointTemp[k]) << "the point must round-trip exactly";
    const TempResult t = calc.lookupTemp(c.pointAD[k]);
    EXPECT_EQ(statusOf(t), "OK");
    EXPECT_EQ(t.temp, apparent);
    const TempResult a = calc.lookupAD(apparent);
    EXPECT_EQ(statusOf(a), "OK");
    EXPECT_EQ(a.ad, c.pointAD[k]);
  }
}

// Interpolation stays inside the segment that holds the value: the curve
// temperature never falls as the AD value rises and stays between the
// temperatures of the segment's two points; the AD lookup does the same.
TEST(CurveSegments, EachValueIsInterpolatedOnTheSegmentThatHoldsIt) {
  TempHandler calc;
  const CalibrationCurve c = sixPointCurve();
  calc.loadCurve(c);
  // Minus infinity lets the first reading pass the comparison with its predecessor.
  float previous = -std::numeric_limits<float>::infinity();
  int k = 0;
  // The AD values only rise, so k only moves forward. A value equal to an inner point stays with
  // the segment below it, and stopping at the last point keeps k + 1 within the curve.
  for (int ad = c.pointAD[0]; ad <= c.pointAD[c.pointCount - 1]; ++ad) {
    while (ad > c.pointAD[k + 1]) ++k;
    const float t = calc.lookupTemp(static_cast<uint16_t>(ad)).temp;
    ASSERT_GE(t, previous) << "ad " << ad;
    // The bounds are converted as well, because lookupTemp answers in apparent temperatures while
    // the curve stores point temperatures.
    ASSERT_GE(t, pointToApparent(c.pointTemp[k])) << "ad " << ad;
    ASSERT_LE(t, pointToApparent(c.pointTemp[k + 1])) << "ad " << ad;
    previous = t;
  }
  // Both ends of this sweep convert to point temperatures within the curve's -40 to 70 C, so every
  // step must answer "OK" and the search for s ends at a valid point.
  for (float apparent = -35.0f; apparent < 65.0f; apparent += 0.37f) {
    const float t = apparentToPoint(apparent);
    int s = 0;
    while (t > c.pointTemp[s + 1]) ++s;
    const TempResult r = calc.lookupAD(apparent);
    ASSERT_EQ(statusOf(r), "OK") << apparent;
    // Truncation cannot push the result below the segment, since its lower end is itself a whole
    // number.
    EXPECT_GE(r.ad, c.pointAD[s]) << apparent;
    EXPECT_LE(r.ad, c.pointAD[s + 1]) << apparent;
  }
}

// ---------------------------------------------------------------- installation

TEST(CurveInstallation, LoadCurveDerivesTheAdRangeOnItsOwnCopy) {
  TempHandler calc;
  calc.setLoadedCurve(threePointCurve());
  // The argument is the record the calculator itself stores, so a range written through to the
  // source would show up in loadedCurve() below.
  calc.loadCurve(calc.loadedCurve());
  EXPECT_EQ(calc.curve().minAD, 10000);
  EXPECT_EQ(calc.curve().maxAD, 30000);
  EXPECT_EQ(calc.loadedCurve().minAD, 0);
  EXPECT_EQ(calc.loadedCurve().maxAD, 0);
}

TEST(CurveInstallation, SetCurveCopiesEverythingButTheThreeTemperatures) {
  TempHandler calc;
  CalibrationCurve c = threePointCurve();
  c.temp0 = 1.0f;
  c.temp1 = 2.0f;
  c.temp2 = 3.0f;
  // 123 and 45678 differ from the first and last points, 10000 and 30000, so a range derived from
  // the points would be noticed.
  c.minAD = 123;  // setCurve takes the range as given
  c.maxAD = 45678;
  c.reservedA = 77;
  c.reservedB = 88;
  c.pointAD[59] = 4242;  // entries beyond the points travel with the record
  c.pointTemp[59] = -4242;
  calc.setCurve(c);
  const CalibrationCurve installed = calc.curve();
  // 30 C is what a new calculator holds; the 1, 2 and 3 of the record passed in must not replace
  // it.
  EXPECT_EQ(installed.temp0, 30.0f);
  EXPECT_EQ(installed.temp1, 30.0f);
  EXPECT_EQ(installed.temp2, 30.0f);
  EXPECT_EQ(installed.minAD, 123);
  EXPECT_EQ(installed.maxAD, 45678);
  EXPECT_EQ(installed.reservedA, 77);
  EXPECT_EQ(installed.reservedB, 88);
  EXPECT_EQ(installed.pointCount, 3);
  EXPECT_EQ(installed.pointAD[59], 4242);
  EXPECT_EQ(installed.pointTemp[59], -4242);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(installed.pointAD[k], c.pointAD[k]);
    EXPECT_EQ(installed.pointTemp[k], c.pointTemp[k]);
  }
}

TEST(CurveInstallation, KeepsTheTemperaturesTheCalculatorHolds) {
  TempHandler calc;
  // The shutter temperature is kept in the curve record as temp1, which is why 35 is expected
  // there after loading.
  calc.setShutterTemp(35.0f);
  calc.setCurveTemp0(12.5f);
  calc.setCurveTemp2(-7.25f, false);
  calc.loadCurve(threePointCurve());  // its three temperatures are 0
  EXPECT_EQ(calc.curve().temp0, 12.5f);
  EXPECT_EQ(calc.curve().temp1, 35.0f);
  EXPECT_EQ(calc.curve().temp2, -7.25f);
}

TEST(CurveInstallation, MakesTemp2TheReferenceAndClearsTheDifference) {
  TempHandler calc;
  calc.loadCurve(threePointCurve());
  calc.setTemp2(35.0f, false);
  // Without a difference to clear, the final check would pass even if loading left it untouched.
  ASSERT_NE(calc.refDeltaAD(), 0.0f);
  calc.loadCurve(threePointCurve());
  EXPECT_EQ(calc.refTemp(), 35.0f);
  EXPECT_EQ(calc.refDeltaAD(), 0.0f);
}

TEST(CurveInstallation, PrintsTheTemperaturesThenTheNewShift) {
  TempHandler calc;
  const std::string out = captureTrace(calc, [&] { calc.loadCurve(threePointCurve()); });
  // The shutter's 30 C converts to 30.25640 C, which lies on the segment from 20000 to 30000:
  // 20000 + 0.25640 / 90 x 10000 = 20028.49, and less 32768 that is -12739.51. Unlike lookupAD,
  // the shift keeps its fraction.
  EXPECT_EQ(out,
            "=========temp0:30.000000 temp1:30.000000 temp2:30.000000\n"
            "shutterTemp:30.000000 m_shutterDeltaAD:-12739.511719\n");
}

// Three different temperatures reveal swapped values, which the equal ones of the test above
// cannot. At 25 C the shift is 19000 - 32768 = -13768.
TEST(CurveInstallation, PrintsEachTemperatureInItsPlace) {
  TempHandler calc;
  calc.setCurveTemp0(1.5f);
  calc.setCurveTemp2(2.5f, true);
  calc.setShutterTemp(25.0f);
  const std::string out = captureTrace(calc, [&] { calc.loadCurve(threePointCurve()); });
  EXPECT_EQ(out,
            "=========temp0:1.500000 temp1:25.000000 temp2:2.500000\n"
            "shutterTemp:25.000000 m_shutterDeltaAD:-13768.000000\n");
}

TEST(CurveInstallation, SetTemp0StoresTheValueAndNothingElse) {
  TempHandler calc;
  calc.loadCurve(threePointCurve());
  const float shift = calc.shutterDeltaAD();
  const std::string out = captureTrace(calc, [&] { EXPECT_TRUE(calc.setTemp0(-3.0f)); });
  // An empty trace shows that no new shift was announced; the comparison with the saved shift
  // shows that none was stored either.
  EXPECT_EQ(out, "");
  EXPECT_EQ(calc.curve().temp0, -3.0f);
  EXPECT_EQ(calc.shutterDeltaAD(), shift);
  EXPECT_EQ(calc.curve().temp1, 30.0f);
  EXPECT_EQ(calc.curve().temp2, 30.0f);
}

}  // namespace
}  // namespace irtemp::test
