// The two conversions: the radiation balance, the measuring range and its
// trace line, the shutter shift on the way in and out, and every status.

#include <cmath>
#include <limits>
#include <cctype>

#include "calculator_test_support.h"

namespace irtemp::test {
namespace {

// These tests fix what tempFromAD and adFromTemp return for chosen object parameters, curves and
// shifts. tempFromAD adds the whole part of the shift in sixteen bits, looks up the curve
// temperature, solves the radiation balance for the object and then tests the range. adFromTemp
// runs the other way: range test, balance, curve lookup, and the shift subtracted at the end.
// Tests that need a certain curve temperature ask reachCurveTemp for a reading that gives it on
// the fixture's calculator. Curves are loaded before a shutter temperature is set, because the
// shift is computed from the curve.
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

// "[src/temphandler/radiometric_calculator.cpp, <line>] \n": the calculator's
// source file and the line of the statement that printed it.
bool isOutOfRangeTrace(const std::string& out) {
  const std::string head = "[src/temphandler/radiometric_calculator.cpp, ";
  const std::string tail = "] \n";
  // Equal length is refused too, so at least one digit must stand between head and tail. This also
  // keeps the unsigned subtractions below from wrapping. The head has 45 characters and the tail
  // 3, so the shortest match has 49.
  if (out.size() <= head.size() + tail.size()) return false;
  if (out.compare(0, head.size(), head) != 0) return false;
  if (out.compare(out.size() - tail.size(), tail.size(), tail) != 0) return false;
  // Everything between head and tail must be a digit, so two trace lines printed in a row do not
  // pass as one.
  for (size_t i = head.size(); i < out.size() - tail.size(); ++i) {
    // isdigit is undefined for negative arguments, which a plain char can produce; the cast
    // prevents that.
    if (!std::isdigit(static_cast<unsigned char>(out[i]))) return false;
  }
  return true;
}

// GoogleTest builds a new fixture for each test and each parameter row, so no curve, shift or
// parameter carries over in calc.
class Conversion : public ::testing::Test {
 protected:
  // Emissivity and offset as given; distance 0 makes the transmittance 1.
  void setObject(float emissivity, float offset, float distance = 0.0f) {
    ObjectPara p;
    p.emissivity = emissivity;
    p.distance = distance;
    p.tempOffset = offset;
    // A fatal assertion leaves only this helper: the calling test goes on, with the failure
    // already recorded.
    ASSERT_TRUE(calc.setObjectPara(p));
  }

  TempHandler calc;
};

// ---------------------------------------------------------------- measuring range

struct BalanceCase {
  const char* name;
  float curveTemp;
  // Added after the balance is solved, so it can push a curve temperature across a bound.
  float offset;
  const char* status;
  // Outside the range this is the curve temperature without the offset: 3999.5 with offset 1 fails
  // at 4000.5 but reports 3999.5.
  float temp;  // exact
  bool traced;
};

void PrintTo(const BalanceCase& c, std::ostream* os) { *os << c.name; }

class IdentityBalance : public Conversion, public ::testing::WithParamInterface<BalanceCase> {};

// With e = 1 and tau = 1 the object temperature is the curve temperature
// plus the offset; the range test then decides on that sum.
TEST_P(IdentityBalance, KeepsTheCurveTemperatureInsideTheRange) {
  const BalanceCase& c = GetParam();
  setObject(1.0f, c.offset);
  // The exact values of the table hold only for a transmittance of exactly 1.
  ASSERT_EQ(calc.transmittance(), 1.0f);
  const std::optional<uint16_t> ad = reachCurveTemp(calc, c.curveTemp);
  ASSERT_TRUE(ad.has_value()) << "no AD value gives the curve temperature " << c.curveTemp;
  TempResult r;
  const std::string out = captureTrace(calc, [&] { r = calc.tempFromAD(*ad); });
  EXPECT_EQ(statusOf(r), c.status);
  // Equality without tolerance is intended: with emissivity and transmittance 1 the balance must
  // not disturb even the last bit of the float result.
  EXPECT_EQ(r.temp, c.temp);
  EXPECT_EQ(r.ad, *ad);
  if (c.traced) {
    EXPECT_TRUE(isOutOfRangeTrace(out)) << out;
  } else {
    EXPECT_EQ(out, "");
  }
}

// Floats near 4000 are 2^-12 apart, so a sum formed in float would swallow this offset. The rows
// that use it pass only if the offset is added and the range tested in double. From one unit below
// 4000, one step gives 4000 and "OK", two steps give "H".
const float TINY_ABOVE_4000 = std::ldexp(1.0f, -41);  // one unit of a double near 4000
// Near 60 floats are 2^-18 apart, so this step below -60 is also visible only in double. The
// reported float is still -60.
const float TINY_BELOW_60 = std::ldexp(1.0f, -47);    // one unit of a double near 60

INSTANTIATE_TEST_SUITE_P(
    Conversion, IdentityBalance,
    ::testing::Values(BalanceCase{"Twenty", 20.0f, 0.0f, "OK", 20.0f, false},
                      BalanceCase{"TwentyWithOffset", 20.0f, 2.0f, "OK", 22.0f, false},
                      BalanceCase{"JustAboveLowest", -59.5f, 0.0f, "OK", -59.5f, false},
                      BalanceCase{"BelowLowest", -60.5f, 0.0f, "L", -60.5f, true},
                      BalanceCase{"JustBelowHighest", 3999.5f, 0.0f, "OK", 3999.5f, false},
                      BalanceCase{"AboveHighestThroughOffset", 3999.5f, 1.0f, "H", 3999.5f, true},
                      // The bounds themselves are results: R is exactly -60 here...
                      BalanceCase{"ExactlyLowest", -60.0f, 0.0f, "OK", -60.0f, false},
                      BalanceCase{"OneUnitBelowLowest", -60.0f, -TINY_BELOW_60, "L", -60.0f, true},
                      // ... and exactly 4000 here (R without offset is one unit below it).
                      BalanceCase{"ExactlyHighest", 4000.0f, TINY_ABOVE_4000, "OK", 4000.0f, false},
                      BalanceCase{"OneUnitAboveHighest", 4000.0f, 2 * TINY_ABOVE_4000, "H", 4000.0f, true}),
    [](const ::testing::TestParamInfo<BalanceCase>& info) { return std::string(info.param.name); });

TEST_F(Conversion, TheTwoOutOfRangeTracesNameDifferentLines) {
  setObject(1.0f, 0.0f);
  const std::optional<uint16_t> low = reachCurveTemp(calc, -60.5f);
  ASSERT_TRUE(low.has_value());
  const std::string below = captureTrace(calc, [&] { calc.tempFromAD(*low); });
  const std::optional<uint16_t> high = reachCurveTemp(calc, 3999.5f);
  ASSERT_TRUE(high.has_value());
  // The offset of 1 lifts 3999.5 to 4000.5, above the range. It is set only now because the low
  // case needs its sum to stay at -60.5.
  setObject(1.0f, 1.0f);
  const std::string above = captureTrace(calc, [&] { calc.tempFromAD(*high); });
  ASSERT_TRUE(isOutOfRangeTrace(below)) << below;
  ASSERT_TRUE(isOutOfRangeTrace(above)) << above;
  // The line number is the only part of the two traces that can differ, so this shows that each
  // bound has its own print statement.
  EXPECT_NE(below, above);
}

// ---------------------------------------------------------------- default parameters

struct DefaultBalanceCase {
  float curveTemp;
  // Compared as text from digits7, which drops trailing zeros: exactly 25 reads "25".
  const char* objectTemp;  // seven digits
};

void PrintTo(const DefaultBalanceCase& c, std::ostream* os) { *os << "curve " << shortest(c.curveTemp) << " C"; }

class DefaultBalance : public Conversion, public ::testing::WithParamInterface<DefaultBalanceCase> {};

TEST_P(DefaultBalance, CorrectsForEmissivityReflectionAndAir) {
  // The quoted digits are valid for this transmittance only, so a change in the air model is
  // reported here and not as a wrong balance.
  ASSERT_EQ(calc.transmittance(), 0.998465121f);
  const std::optional<uint16_t> ad = reachCurveTemp(calc, GetParam().curveTemp);
  ASSERT_TRUE(ad.has_value());
  const TempResult r = calc.tempFromAD(*ad);
  EXPECT_EQ(statusOf(r), "OK");
  EXPECT_EQ(digits7(r.temp), GetParam().objectTemp);
}

// Part of the radiance comes from surroundings at 25 C. Below 25 they make the object look warmer
// than it is, so 20 corrects down to 19.72133; above 25 they make it look colder, so 100 corrects
// up to 102.9627.
INSTANTIATE_TEST_SUITE_P(Conversion, DefaultBalance,
                         // No curve gives exactly 30.0: no float radiance has that fourth root.
                         ::testing::Values(DefaultBalanceCase{20.0f, "19.72133"},
                                           DefaultBalanceCase{100.0f, "102.9627"},
                                           // Object, reflected and ambient temperature all equal.
                                           DefaultBalanceCase{25.0f, "25"}));

struct ApparentCase {
  float objectTemp;
  const char* apparent;  // the temperature that reaches lookupAD, seven digits
};

void PrintTo(const ApparentCase& c, std::ostream* os) { *os << "object " << shortest(c.objectTemp) << " C"; }

class DefaultInverseBalance : public Conversion, public ::testing::WithParamInterface<ApparentCase> {};

// The apparent temperature is not reported, but on a curve with a fine AD
// step the AD value pins it down: it must lie between the AD values of the
// two ends of the quoted digits' interval.
TEST_P(DefaultInverseBalance, HandsTheApparentTemperatureToTheLookup) {
  const ApparentCase& c = GetParam();
  const double quoted = std::strtod(c.apparent, nullptr);
  // Half a unit of the fifth decimal on each side: 29.74869 stands for 29.748685 to 29.748695. The
  // sum is formed in double so that the small step is not lost before the conversion to float.
  const float low = static_cast<float>(quoted - 0.000005);
  const float high = static_cast<float>(quoted + 0.000005);
  // Curve points are whole int16 values. floor, unlike a plain cast, also rounds down below zero,
  // so the quoted temperature lies between point and point + 1.
  const int16_t point = static_cast<int16_t>(std::floor(apparentToPoint(static_cast<float>(quoted))));
  // One unit of the point scale is spread over all 65535 AD steps, which makes the AD value fine
  // enough to tell neighbouring temperatures apart.
  calc.loadCurve(makeCurve({{0, point}, {65535, static_cast<int16_t>(point + 1)}}));
  // A successful adFromTemp subtracts the shift while lookupAD does not, so the two agree only
  // with a shift of 0.
  calc.setShutterDeltaAD(0);
  const TempResult r = calc.adFromTemp(c.objectTemp);
  ASSERT_EQ(statusOf(r), "OK");
  // The result carries the object temperature that was asked for, not the apparent one.
  EXPECT_EQ(r.temp, c.objectTemp);
  EXPECT_GE(r.ad, calc.lookupAD(low).ad);
  EXPECT_LE(r.ad, calc.lookupAD(high).ad);
}

INSTANTIATE_TEST_SUITE_P(Conversion, DefaultInverseBalance,
                         ::testing::Values(ApparentCase{30.0f, "29.74869"}, ApparentCase{100.0f, "97.12300"}));

// ---------------------------------------------------------------- "E"

struct LowEmissivityCase {
  float curveTemp;
  const char* status;
  // False for two different reasons: "OK" has nothing to report, and "E" is silent although it is
  // a failure.
  bool traced;
};

void PrintTo(const LowEmissivityCase& c, std::ostream* os) { *os << "curve " << shortest(c.curveTemp) << " C"; }

class LowEmissivity : public Conversion, public ::testing::WithParamInterface<LowEmissivityCase> {};

// With e = 0.5, tau = 1 and 25 C reflected, the balance turns negative below
// about -22.4 C: "E" with the curve temperature, and no trace. Just above,
// the balance is positive but the object lies far below -60 C.
TEST_P(LowEmissivity, DecidesOnTheSignOfTheBalanceFirst) {
  const LowEmissivityCase& c = GetParam();
  setObject(0.5f, 0.0f);
  const std::optional<uint16_t> ad = reachCurveTemp(calc, c.curveTemp);
  ASSERT_TRUE(ad.has_value());
  TempResult r;
  const std::string out = captureTrace(calc, [&] { r = calc.tempFromAD(*ad); });
  EXPECT_EQ(statusOf(r), c.status);
  EXPECT_EQ(out.empty(), !c.traced) << out;
  if (statusOf(r) != "OK") {
    // Only failures report the curve temperature. A success reports the object, which for the 20 C
    // row lies near 14.7 C.
    EXPECT_EQ(r.temp, c.curveTemp);
  }
}

// At -22 C the curve radiance is just above half of the reflected one. The small rest, divided by
// 0.5, belongs to an object at about 86 K or -187 C, hence "L" and a trace. At -50 C the rest is
// negative and has no fourth root, hence "E".
INSTANTIATE_TEST_SUITE_P(Conversion, LowEmissivity,
                         ::testing::Values(LowEmissivityCase{-50.0f, "E", false}, LowEmissivityCase{-22.0f, "L", true},
                                           LowEmissivityCase{20.0f, "OK", false}));

TEST_F(Conversion, ZeroTransmittanceEndsEverySuccessfulLookupInE) {
  calc.setEnvTemp(30.0f);
  calc.setHumidity(1.0f);
  setObject(0.95f, 0.0f, 100000.0f);
  ASSERT_EQ(calc.transmittance(), 0.0f);
  calc.setShutterDeltaAD(0);
  // The counter is an int because a uint16_t would wrap before it could exceed 65535 and the loop
  // would not end.
  for (int ad = 0; ad <= 65535; ad += 4111) {
    const TempResult r = calc.tempFromAD(static_cast<uint16_t>(ad));
    EXPECT_EQ(statusOf(r), "E") << ad;
    EXPECT_EQ(r.temp, calc.lookupTemp(static_cast<uint16_t>(ad)).temp) << ad;
  }
  calc.loadCurve(threePointCurve());
  // Stored again after the curve is loaded, so that 5000 and 35000 are looked up without a shift.
  calc.setShutterDeltaAD(0);
  // A reading off the curve is reported as such before the balance is tried, even though this
  // transmittance would make the balance fail.
  EXPECT_EQ(statusOf(calc.tempFromAD(5000)), "L");
  EXPECT_EQ(statusOf(calc.tempFromAD(35000)), "H");
}

TEST_F(Conversion, NotANumberParametersEndInE) {
  for (int which = 0; which < 2; ++which) {
    // A calculator of its own for each round, so the NaN of the first parameter cannot cause the
    // result of the second.
    TempHandler c;
    c.setShutterDeltaAD(0);
    if (which == 0) c.setEnvTemp(NaN);
    if (which == 1) c.setReflectTemp(NaN);
    const TempResult r = c.tempFromAD(2000);
    EXPECT_EQ(statusOf(r), "E") << which;
    EXPECT_EQ(r.temp, c.lookupTemp(2000).temp) << which;
    const TempResult back = c.adFromTemp(30.0f);
    // 30 C itself passes the range test; the NaN appears in the balance and ends up in the
    // lookup's answer for above the curve. A NaN given as the temperature is caught earlier and
    // gives "Min".
    EXPECT_EQ(statusOf(back), ">>>") << which;
    EXPECT_EQ(back.ad, 4001) << which;
  }
}

// ---------------------------------------------------------------- the record of tempFromAD

TEST_F(Conversion, CurveOutOfRangeReportsTheGivenAd) {
  calc.loadCurve(threePointCurve());
  calc.setShutterTemp(25.0f);  // shift -13768
  const TempResult low = calc.tempFromAD(20000);
  EXPECT_EQ(statusOf(low), "L");
  EXPECT_EQ(low.temp, -4001.0f);
  EXPECT_EQ(low.ad, 20000);
  // 20000 - 13768 = 6232, below the curve's first AD of 10000. The record keeps both the reading
  // and the shifted value.
  EXPECT_EQ(low.correctedAD, 6232);
  EXPECT_EQ(low.adShift, -13768);
  const TempResult high = calc.tempFromAD(50000);
  EXPECT_EQ(statusOf(high), "H");
  EXPECT_EQ(high.temp, 4001.0f);
  EXPECT_EQ(high.ad, 50000);
  EXPECT_EQ(high.correctedAD, 36232);
}

TEST_F(Conversion, RawTempIsZeroUnlessKept) {
  calc.loadCurve(threePointCurve());
  calc.setShutterTemp(25.0f);
  // Comparing with the bits 0 asks for positive zero exactly.
  EXPECT_EQ(bitsOf(calc.tempFromAD(32768).rawTemp), 0u);
  calc.setKeepRawTemp(true);
  // The unshifted 32768 lies above this curve: its lookup gives 4001.
  const TempResult r = calc.tempFromAD(32768);
  // The shifted reading 19000 lies on the curve, so the conversion succeeds although the raw
  // lookup fails: the raw temperature has no say in the status.
  EXPECT_EQ(statusOf(r), "OK");
  EXPECT_EQ(r.rawTemp, 4001.0f);
  EXPECT_EQ(calc.tempFromAD(25000).rawTemp, calc.lookupTemp(25000).temp);
}

struct WrapCase {
  uint16_t ad;
  int32_t shift;
  uint16_t corrected;
  // The low sixteen bits of the shift read as a signed number: 65535 becomes -1, 55535 becomes
  // -10001 and 65536 becomes 0.
  int16_t adShift;
  const char* status;  // on the three-point curve
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << "ad " << c.ad << " shift " << c.shift; }

class ShiftWrap : public Conversion, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(ShiftWrap, WrapsInSixteenBits) {
  const WrapCase& c = GetParam();
  calc.loadCurve(threePointCurve());
  calc.setShutterDeltaAD(c.shift);
  const TempResult r = calc.tempFromAD(c.ad);
  EXPECT_EQ(r.ad, c.ad);
  EXPECT_EQ(r.correctedAD, c.corrected);
  EXPECT_EQ(r.adShift, c.adShift);
  EXPECT_EQ(statusOf(r), c.status);
}

// The sum is taken modulo 65536: 10 - 20 gives 65526, which lands above the curve, and 65530 + 10
// gives 4, which lands below it.
INSTANTIATE_TEST_SUITE_P(Conversion, ShiftWrap,
                         ::testing::Values(WrapCase{10, -20, 65526, -20, "H"}, WrapCase{65530, 10, 4, 10, "L"},
                                           WrapCase{0, 65535, 65535, -1, "H"},
                                           WrapCase{40000, -20000, 20000, -20000, "OK"},
                                           WrapCase{1000, 55535, 56535, -10001, "H"},
                                           WrapCase{25000, 65536, 25000, 0, "OK"}));

// ---------------------------------------------------------------- fractional shifts

struct TruncationCase {
  float shutterTemp;
  float shiftAbove;  // the shift the shutter temperature gives lies
  float shiftBelow;  // strictly between these two
  int32_t applied;
};

void PrintTo(const TruncationCase& c, std::ostream* os) { *os << "shutter " << shortest(c.shutterTemp) << " C"; }

class ShiftTruncation : public Conversion, public ::testing::WithParamInterface<TruncationCase> {};

// A curve through AD 32768 at 30 C: the shift is small near 30 C.
TEST_P(ShiftTruncation, AppliesTheWholePartTowardZero) {
  const TruncationCase& c = GetParam();
  const CalibrationCurve curve = makeCurve({{22768, 20}, {42768, 40}});
  calc.loadCurve(curve);
  calc.setShutterTemp(c.shutterTemp);
  ASSERT_GT(calc.shutterDeltaAD(), c.shiftAbove);
  ASSERT_LT(calc.shutterDeltaAD(), c.shiftBelow);
  const TempResult r = calc.tempFromAD(30000);
  EXPECT_EQ(r.correctedAD, 30000 + c.applied);
  EXPECT_EQ(r.adShift, c.applied);

  // The second calculator holds the whole-numbered shift itself. Equal AD values show that
  // adFromTemp drops the fraction in the same way as tempFromAD.
  TempHandler whole;
  whole.loadCurve(curve);
  whole.setShutterDeltaAD(c.applied);
  for (float t : {25.0f, 31.0f, 38.0f}) {
    const TempResult a = calc.adFromTemp(t);
    // A failed lookup returns an AD that ignores the shift, so the two calculators would agree
    // without proving anything.
    ASSERT_EQ(statusOf(a), "OK") << t;
    EXPECT_EQ(a.ad, whole.adFromTemp(t).ad) << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Conversion, ShiftTruncation,
                         ::testing::Values(TruncationCase{29.7522f, -3.9f, -3.5f, -3},
                                           TruncationCase{29.75858f, 2.6f, 2.95f, 2}));

// ---------------------------------------------------------------- adFromTemp

struct LimitCase {
  float temp;
  const char* status;  // "" when the range test lets the temperature through
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << shortest(c.temp) << " C"; }

class TemperatureLimits : public Conversion, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(TemperatureLimits, RefuseOnlyWhatLiesOutside) {
  const LimitCase& c = GetParam();
  calc.setShutterDeltaAD(0);
  const TempResult r = calc.adFromTemp(c.temp);
  if (*c.status == '\0') {
    // The bounds pass the range test, but the curve lookup may still fail for them, so only the
    // two range statuses are excluded.
    EXPECT_NE(statusOf(r), "Min");
    EXPECT_NE(statusOf(r), "Max");
    return;
  }
  EXPECT_EQ(statusOf(r), c.status);
  // Bits are compared because the NaN row has to get its own NaN back.
  EXPECT_EQ(bitsOf(r.temp), bitsOf(c.temp));
  // The refusal comes before balance and lookup, so every other field keeps its zero.
  EXPECT_EQ(r.ad, 0);
  EXPECT_EQ(r.correctedAD, 0);
  EXPECT_EQ(r.adShift, 0);
  EXPECT_EQ(bitsOf(r.rawTemp), 0u);
}

INSTANTIATE_TEST_SUITE_P(Conversion, TemperatureLimits,
                         ::testing::Values(LimitCase{-60.0f, ""}, LimitCase{4000.0f, ""},
                                           LimitCase{-60.001f, "Min"}, LimitCase{4000.5f, "Max"},
                                           LimitCase{-Inf, "Min"}, LimitCase{Inf, "Max"},
                                           LimitCase{NaN, "Min"}));

TEST_F(Conversion, OutsideTheCurveTheLookupAdStaysUnshifted) {
  calc.loadCurve(threePointCurve());
  calc.setShutterDeltaAD(100);
  const TempResult below = calc.adFromTemp(-40.0f);
  EXPECT_EQ(statusOf(below), "<<<");
  // 61535 is -4001 in sixteen bits. Had the shift of 100 been subtracted, this would be 61435, and
  // 3901 instead of 4001 above the curve.
  EXPECT_EQ(below.ad, 61535);
  EXPECT_EQ(below.temp, -40.0f);
  const TempResult above = calc.adFromTemp(300.0f);
  EXPECT_EQ(statusOf(above), ">>>");
  EXPECT_EQ(above.ad, 4001);
  EXPECT_EQ(above.temp, 300.0f);
}

TEST_F(Conversion, SuccessSubtractsTheShiftInSixteenBits) {
  TempHandler unshifted;
  unshifted.setShutterDeltaAD(0);
  calc.setShutterDeltaAD(30000);
  for (float t : {10.0f, 30.0f, 250.0f, 900.0f}) {
    const TempResult r = calc.adFromTemp(t);
    const TempResult u = unshifted.adFromTemp(t);
    ASSERT_EQ(statusOf(u), "OK") << t;
    EXPECT_EQ(statusOf(r), "OK") << t;
    // tempFromAD adds the shift, so the way back subtracts it, and the cast wraps the result: an
    // unshifted AD of 2000 would become 37536.
    EXPECT_EQ(r.ad, static_cast<uint16_t>(u.ad - 30000)) << t;
    EXPECT_EQ(r.temp, t);
    EXPECT_EQ(r.correctedAD, 0);
    EXPECT_EQ(r.adShift, 0);
  }
}

// The two conversions undo each other up to the AD step of the curve.
TEST_F(Conversion, RoundTripComesBackWithinOneAdStep) {
  calc.loadCurve(threePointCurve());
  calc.setShutterTemp(25.0f);
  // Starts from the parameters in force, so the emissivity stays at 0.95. With the offset,
  // distance and reflected temperature changed as well, an error in the inverse of any one term
  // would show up.
  ObjectPara p = calc.objectPara();
  p.tempOffset = 1.5f;
  p.distance = 50.0f;
  ASSERT_TRUE(calc.setObjectPara(p));
  calc.setReflectTemp(10.0f);
  for (float t = -10.0f; t < 110.0f; t += 7.3f) {
    const TempResult a = calc.adFromTemp(t);
    ASSERT_EQ(statusOf(a), "OK") << t;
    const TempResult back = calc.tempFromAD(a.ad);
    ASSERT_EQ(statusOf(back), "OK") << t;
    EXPECT_NEAR(back.temp, t, 0.02) << t;
    // Cutting off the fraction of the AD value can only lower it, and the curve rises with AD. The
    // small allowance covers float rounding.
    EXPECT_LE(back.temp, t + 1e-4f) << "the AD value is truncated, so the way back lies below";
  }
}

}  // namespace
}  // namespace irtemp::test
