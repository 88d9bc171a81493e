// Shutter compensation: the shift that follows the shutter temperature, the
// line used outside the curve, a stored shift, the reference difference, and
// shifts that cannot be applied as a number.

#include <cmath>
#include <limits>

#include "calculator_test_support.h"

namespace irtemp::test {
namespace {

// The tests set a shutter temperature and check the shift stored for it, the trace it prints and
// the use the conversions make of it. The shift is the curve's AD at the shutter temperature less
// 32768, so a raw reading of 32768 is looked up where the shutter temperature lies. Inside the
// curve that AD follows the normal lookup; outside it a separate line is used. setTemp2 maintains
// a second difference, measured from a reference temperature, that leaves the shift alone. A shift
// that no int32 can hold is kept as stored but applied as 0.
TEST(ShutterShift, DefaultCurveAtThirtyDegrees) {
  TempHandler calc;
  const std::string out = captureTrace(calc, [&] { EXPECT_TRUE(calc.updateShutterDeltaAD()); });
  EXPECT_EQ(calc.shutterDeltaAD(), -30785.146484375f);
  EXPECT_EQ(out, "shutterTemp:30.000000 m_shutterDeltaAD:-30785.146484\n");
}

struct ShutterCase {
  float shutterTemp;
  // Held as a float; the trace prints the same value with six decimals, so -12739.51171875 appears
  // there as -12739.511719.
  float shift;        // exact
  const char* trace;  // both lines of setShutterTemp
};

void PrintTo(const ShutterCase& c, std::ostream* os) { *os << "shutter " << shortest(c.shutterTemp) << " C"; }

class ThreePointCurveShutter : public ::testing::TestWithParam<ShutterCase> {};

TEST_P(ThreePointCurveShutter, StoresTheRelativeAdOfTheShutterTemperature) {
  const ShutterCase& c = GetParam();
  TempHandler calc;
  // Loaded outside the capture, so the captured text can only come from setShutterTemp.
  calc.loadCurve(threePointCurve());
  const std::string out = captureTrace(calc, [&] { EXPECT_TRUE(calc.setShutterTemp(c.shutterTemp)); });
  EXPECT_EQ(calc.shutterDeltaAD(), c.shift);
  // The shutter temperature is also written into the curve record as temp1.
  EXPECT_EQ(calc.curve().temp1, c.shutterTemp);
  EXPECT_EQ(out, c.trace);
}

// At 25 C the shift is 19000 - 32768 = -13768. The line outside the curve is not straight in
// degrees: (32768 - 10000) / 50 = 455.36 AD per degree would give -27321.6 at -30 C instead of
// -29205.8.
INSTANTIATE_TEST_SUITE_P(
    Shutter, ThreePointCurveShutter,
    ::testing::Values(
        // Inside the curve: the curve's AD value at 25.0 is 19000.
        ShutterCase{25.0f, -13768.0f, "setShutterTemp:25.000000\nshutterTemp:25.000000 m_shutterDeltaAD:-13768.000000\n"},
        ShutterCase{30.0f, -12739.51171875f,
                    "setShutterTemp:30.000000\nshutterTemp:30.000000 m_shutterDeltaAD:-12739.511719\n"},
        // Below the curve: the line through (30 C, 32768) and (-20 C, 10000).
        ShutterCase{-30.0f, -29205.80078125f,
                    "setShutterTemp:-30.000000\nshutterTemp:-30.000000 m_shutterDeltaAD:-29205.800781\n"},
        // Above the curve: the same line, not the last segment continued.
        ShutterCase{130.0f, 47206.01171875f,
                    "setShutterTemp:130.000000\nshutterTemp:130.000000 m_shutterDeltaAD:47206.011719\n"}));

struct RawReadingCase {
  float shutterTemp;
  uint16_t corrected;  // where the raw reading 32768 is looked up
};

void PrintTo(const RawReadingCase& c, std::ostream* os) { *os << "shutter " << shortest(c.shutterTemp) << " C"; }

class ShiftedMiddleReading : public ::testing::TestWithParam<RawReadingCase> {};

TEST_P(ShiftedMiddleReading, LandsOnTheCurveAdOfTheShutterTemperature) {
  TempHandler calc;
  calc.loadCurve(threePointCurve());
  calc.setShutterTemp(GetParam().shutterTemp);
  EXPECT_EQ(calc.tempFromAD(32768).correctedAD, GetParam().corrected);
}

// 32768 - 13768 = 19000, and 32768 - 12739 = 20029. Rounding the second shift down to -12740 would
// give 20028.
INSTANTIATE_TEST_SUITE_P(Shutter, ShiftedMiddleReading,
                         ::testing::Values(RawReadingCase{25.0f, 19000},
                                           // -12739.51 is applied as -12739.
                                           RawReadingCase{30.0f, 20029}));

TEST(ShutterShift, MiddleReadingGivesTheShutterTemperatureBack) {
  TempHandler calc;
  calc.loadCurve(threePointCurve());
  calc.setShutterTemp(25.0f);
  // The shift at 25 C is a whole number, so no fraction is lost and the temperature comes back
  // exactly.
  EXPECT_EQ(calc.lookupTemp(calc.tempFromAD(32768).correctedAD).temp, 25.0f);
}

// Inside the curve the relative AD value is the AD value that lookupAD
// computes before truncating, less 32768, and it is not rounded to float.
TEST(ShutterShift, RelativeAdInsideTheCurveFollowsTheAdLookup) {
  TempHandler calc;
  calc.loadCurve(threePointCurve());
  for (float t = -15.0f; t < 115.0f; t += 0.93f) {
    const TempResult r = calc.lookupAD(t);
    // Outside the curve relativeAD follows the shutter line instead of the lookup, so the
    // comparison makes sense only where the lookup succeeds.
    ASSERT_EQ(statusOf(r), "OK") << t;
    const double a = calc.relativeAD(t) + 32768.0;
    // The cast truncates just as lookupAD does; a relative AD rounded to float first could tip
    // over to the next whole number.
    EXPECT_EQ(static_cast<int>(a), r.ad) << t;
  }
  const double exact = calc.relativeAD(30.0f);
  EXPECT_NE(exact, static_cast<double>(static_cast<float>(exact)));
}

TEST(ShutterShift, StoredShiftReplacesTheComputedOneSilently) {
  TempHandler calc;
  calc.loadCurve(threePointCurve());
  calc.setShutterTemp(25.0f);
  const std::string out = captureTrace(calc, [&] { calc.setShutterDeltaAD(-10); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(calc.shutterDeltaAD(), -10.0f);
  // Storing a shift does not touch the shutter temperature, so from here the two no longer belong
  // together.
  EXPECT_EQ(calc.curve().temp1, 25.0f);
  // The same temperature again still recomputes the shift. Unlike setObjectPara, this setter does
  // not skip a value already held.
  calc.setShutterTemp(25.0f);
  EXPECT_EQ(calc.shutterDeltaAD(), -13768.0f);
}

TEST(ShutterShift, LoaderShiftPassesThrough) {
  TempHandler calc;
  calc.loadShutterDeltaAD(55535);
  // The value is stored without wrapping to sixteen bits; that happens only when a conversion
  // applies it.
  EXPECT_EQ(calc.shutterDeltaAD(), 55535.0f);
  calc.loadShutterDeltaAD(-9999);
  EXPECT_EQ(calc.shutterDeltaAD(), -9999.0f);
}

// ---------------------------------------------------------------- reference difference

TEST(ReferenceDifference, FollowsTemp2WhileTheReferenceStays) {
  TempHandler calc;
  calc.loadCurve(threePointCurve());
  ASSERT_EQ(calc.refTemp(), 30.0f);
  ASSERT_EQ(calc.refDeltaAD(), 0.0f);
  const std::string out = captureTrace(calc, [&] { EXPECT_TRUE(calc.setTemp2(35.0f, false)); });
  EXPECT_EQ(out, "");
  // The difference of the relative AD values at 35 C and 30 C: about -12156.886 + 12739.512 =
  // 582.626.
  EXPECT_TRUE(showsDigits(calc.refDeltaAD(), "582.6258"));
  EXPECT_EQ(calc.refTemp(), 30.0f);
  EXPECT_EQ(calc.curve().temp2, 35.0f);
  calc.setTemp2(30.0f, false);  // back on the reference
  EXPECT_EQ(calc.refDeltaAD(), 0.0f);
}

TEST(ReferenceDifference, MakingTheReferenceClearsIt) {
  TempHandler calc;
  calc.loadCurve(threePointCurve());
  calc.setTemp2(40.0f, false);
  // Without a difference to clear, the check for 0 at the end would prove nothing.
  ASSERT_NE(calc.refDeltaAD(), 0.0f);
  calc.setTemp2(35.0f, true);
  EXPECT_EQ(calc.refTemp(), 35.0f);
  EXPECT_EQ(calc.curve().temp2, 35.0f);
  EXPECT_EQ(calc.refDeltaAD(), 0.0f);
}

TEST(ReferenceDifference, NotANumberGivesZero) {
  TempHandler calc;
  calc.loadCurve(threePointCurve());
  calc.setTemp2(std::numeric_limits<float>::quiet_NaN(), false);
  EXPECT_EQ(calc.refDeltaAD(), 0.0f);
  // Now the reference itself is NaN, so even the ordinary temperature 35 has nothing to be
  // compared with and the difference stays 0.
  calc.setTemp2(std::numeric_limits<float>::quiet_NaN(), true);
  calc.setTemp2(35.0f, false);
  EXPECT_EQ(calc.refDeltaAD(), 0.0f);
}

TEST(ReferenceDifference, SetTemp2LeavesTheShutterShiftAlone) {
  TempHandler calc;
  calc.loadCurve(threePointCurve());
  calc.setShutterTemp(25.0f);
  calc.setTemp2(35.0f, false);
  // temp1 and the shift belong to the shutter, temp2 and the difference to the reference; changing
  // one pair must not recompute the other.
  EXPECT_EQ(calc.shutterDeltaAD(), -13768.0f);
  EXPECT_EQ(calc.curve().temp1, 25.0f);
}

// ---------------------------------------------------------------- shifts that are no number

enum class ShiftKind { PlusInfinity, MinusInfinity, NotANumber, BeyondInt32 };

struct UnusableShiftCase {
  const char* name;
  CalibrationCurve curve;
  float shutterTemp;
  ShiftKind kind;
};

void PrintTo(const UnusableShiftCase& c, std::ostream* os) { *os << c.name; }

class UnusableShift : public ::testing::TestWithParam<UnusableShiftCase> {};

bool hasKind(float shift, ShiftKind kind) {
  switch (kind) {
    case ShiftKind::PlusInfinity:
      return std::isinf(shift) && shift > 0;
    case ShiftKind::MinusInfinity:
      return std::isinf(shift) && shift < 0;
    case ShiftKind::NotANumber:
      return std::isnan(shift);
    case ShiftKind::BeyondInt32:
      // The float 2147483648 is exactly 2^31, one more than the largest int32, so the comparison
      // includes it.
      return std::isfinite(shift) && std::fabs(shift) >= 2147483648.0f;
  }
  // Reached only if the value is none of the enumerators.
  return false;
}

// Both conversions then behave as with no shift at all.
TEST_P(UnusableShift, IsAppliedAsZeroByBothConversions) {
  const UnusableShiftCase& c = GetParam();
  TempHandler calc;
  calc.loadCurve(c.curve);
  calc.setShutterTemp(c.shutterTemp);
  // First makes sure that curve and temperature really produce the intended kind of shift;
  // otherwise the comparison below could pass with an ordinary one.
  ASSERT_TRUE(hasKind(calc.shutterDeltaAD(), c.kind)) << calc.shutterDeltaAD();
  TempHandler unshifted;
  unshifted.loadCurve(c.curve);
  // The yardstick: the same curve with a true shift of 0.
  unshifted.setShutterDeltaAD(0);

  // Includes both ends of the AD range, where even a small leftover shift would wrap around.
  for (uint16_t ad : {uint16_t{0}, uint16_t{1000}, uint16_t{32768}, uint16_t{45000}, uint16_t{65535}}) {
    SCOPED_TRACE(ad);
    const TempResult r = calc.tempFromAD(ad);
    EXPECT_EQ(r.correctedAD, ad);
    EXPECT_EQ(r.adShift, 0);
    const TempResult u = unshifted.tempFromAD(ad);
    EXPECT_EQ(statusOf(r), statusOf(u));
    EXPECT_EQ(bitsOf(r.temp), bitsOf(u.temp));
  }
  // Counts real successes, because two calculators that both miss the curve agree without showing
  // anything about the shift.
  int converted = 0;
  for (float t : {30.5f, 45.0f, 70.0f, 99.0f}) {
    SCOPED_TRACE(t);
    const TempResult r = calc.adFromTemp(t);
    const TempResult u = unshifted.adFromTemp(t);
    EXPECT_EQ(statusOf(r), statusOf(u));
    EXPECT_EQ(r.ad, u.ad);
    if (r.isOk()) ++converted;
  }
  EXPECT_GT(converted, 0) << "no temperature reached the curve";
}

// The line's slope has the sign of 1000 - 32768, so with the zero divisor 0 C, below 30, gives
// plus infinity and 200 C gives minus infinity. In the last row the AD changes by 32768 between 30
// C and 31 C, so a million degrees goes far beyond 2^31.
INSTANTIATE_TEST_SUITE_P(
    Shutter, UnusableShift,
    ::testing::Values(
        // The first point at exactly 30 C gives the shutter line a zero divisor.
        UnusableShiftCase{"BelowCurveFirstPointAt30", makeCurve({{1000, 30}, {60000, 100}}), 0.0f,
                          ShiftKind::PlusInfinity},
        UnusableShiftCase{"AboveCurveFirstPointAt30", makeCurve({{1000, 30}, {60000, 100}}), 200.0f,
                          ShiftKind::MinusInfinity},
        // ... and 0 / 0 when that point also lies at AD 32768.
        UnusableShiftCase{"FirstPointAt30AndMiddleAd", makeCurve({{32768, 30}, {60000, 100}}), 0.0f,
                          ShiftKind::NotANumber},
        UnusableShiftCase{"ShutterTempNotANumber", makeCurve({{1000, 20}, {60000, 100}}),
                          std::numeric_limits<float>::quiet_NaN(), ShiftKind::NotANumber},
        // A steep shutter line and a far shutter temperature.
        UnusableShiftCase{"BeyondInt32", makeCurve({{0, 31}, {60000, 100}}), 1.0e6f, ShiftKind::BeyondInt32}),
    [](const ::testing::TestParamInfo<UnusableShiftCase>& info) { return std::string(info.param.name); });

TEST(UnusableShift, StoredShiftBeyondFloatPrecisionOfInt32IsAppliedAsZero) {
  // The largest int32 becomes the float 2^31, which no int32 holds.
  TempHandler calc;
  // Converting a float of 2^31 to int32_t is undefined in C++, so the size has to be checked
  // before the conversion.
  calc.loadShutterDeltaAD(std::numeric_limits<int32_t>::max());
  EXPECT_EQ(calc.tempFromAD(1234).correctedAD, 1234);
}

}  // namespace
}  // namespace irtemp::test
