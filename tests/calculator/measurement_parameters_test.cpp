// The measurement parameters: the range test of emissivity, distance and
// offset, what each setter brings up to date, and the loader's setters that
// keep a copy of what they are given.

#include <cmath>
#include <limits>

#include "calculator_test_support.h"

namespace irtemp::test {
namespace {

// Each test drives a fresh TempHandler through its setters and reads the effect back through the
// getters, the transmittance, the conversion generation and the captured trace. A change passes
// from setter to stored value to recomputed transmittance or shutter shift, and then to the next
// conversion. A setter that refuses its input must leave that whole chain as it was. Setters and
// loader setters end in the same applied state, but the loader setters also hold a copy that
// survives a refusal. Expected transmittances are exact floats, so a change in the order of
// arithmetic can fail them.
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

// The three arguments share one type, so swapped ones still compile: the order is emissivity,
// distance, offset. The reserved field is not set here; the test that needs it sets it on the
// result.
ObjectPara objectPara(float emissivity, float distance, float offset) {
  ObjectPara p;
  p.emissivity = emissivity;
  p.distance = distance;
  p.tempOffset = offset;
  return p;
}

// Comparing bits instead of values tells -0 from 0, which the row DistanceMinusZero needs, and
// lets a NaN match itself. The reserved field is not compared.
void expectObjectPara(const RadiometricCalculator& calc, const ObjectPara& expected) {
  const ObjectPara held = calc.objectPara();
  EXPECT_EQ(bitsOf(held.emissivity), bitsOf(expected.emissivity));
  EXPECT_EQ(bitsOf(held.distance), bitsOf(expected.distance));
  EXPECT_EQ(bitsOf(held.tempOffset), bitsOf(expected.tempOffset));
}

// ---------------------------------------------------------------- ranges

struct RangeCase {
  const char* name;
  float emissivity;
  float distance;
  float offset;
  // Also selects the expected state: the tried values when true, the earlier ones when false.
  bool accepted;
};

// GoogleTest finds this overload through the argument's type; without it a failing row would be
// shown as raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class ObjectParaRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ObjectParaRange, AcceptsTheBoundsAndRefusesEverythingBeyond) {
  const RangeCase& c = GetParam();
  TempHandler calc;
  const ObjectPara before = objectPara(0.5f, 7.0f, 3.0f);  // none of the values tried
  // The starting values must be accepted themselves, otherwise a refused row would be compared
  // with values that were never held.
  ASSERT_TRUE(calc.setObjectPara(before));
  const ObjectPara tried = objectPara(c.emissivity, c.distance, c.offset);
  EXPECT_EQ(calc.setObjectPara(tried), c.accepted);
  expectObjectPara(calc, c.accepted ? tried : before);
}

// These three equal the values a new TempHandler holds. Rows that test one bound take the other
// two from here, so a refusal can only come from the value under test.
const float E = 0.95f;
const float D = 5.0f;
const float O = 0.0f;

// The bounds are doubles while the parameters are floats, so a decimal bound may fall on either
// side once written as a float. 0.001f is a little above 0.001 and passes, and 1.001f is a little
// above 1.001 and is refused. The name of a row becomes part of the test name, so it must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Parameters, ObjectParaRange,
    ::testing::Values(
        // The float nearest to 0.001 lies just above the double 0.001.
        RangeCase{"EmissivityLowest", 0.001f, D, O, true},
        RangeCase{"EmissivityBelowLowest", 0.0009999f, D, O, false},
        RangeCase{"EmissivityZero", 0.0f, D, O, false}, RangeCase{"EmissivityNegative", -0.5f, D, O, false},
        RangeCase{"EmissivityOne", 1.0f, D, O, true}, RangeCase{"EmissivityJustBelowHighest", 1.0009999f, D, O, true},
        // The float nearest to 1.001 lies above the double 1.001.
        RangeCase{"EmissivityHighest", 1.001f, D, O, false}, RangeCase{"EmissivityTooHigh", 1.5f, D, O, false},
        RangeCase{"EmissivityNaN", NaN, D, O, false}, RangeCase{"DistanceZero", E, 0.0f, O, true},
        RangeCase{"DistanceMinusZero", E, -0.0f, O, true}, RangeCase{"DistanceHighest", E, 100000.0f, O, true},
        // 100000.01 is the float 100000.0078125.
        RangeCase{"DistanceAboveHighest", E, 100000.01f, O, false},
        RangeCase{"DistanceNegative", E, -1.0f, O, false}, RangeCase{"DistanceNaN", E, NaN, O, false},
        RangeCase{"DistanceInfinite", E, Inf, O, false}, RangeCase{"OffsetMinus100", E, D, -100.0f, true},
        RangeCase{"OffsetPlus100", E, D, 100.0f, true},
        // The floats nearest to -100.001 and 100.001 lie inside the bounds.
        RangeCase{"OffsetLowest", E, D, -100.001f, true}, RangeCase{"OffsetHighest", E, D, 100.001f, true},
        RangeCase{"OffsetBelowLowest", E, D, -100.01f, false}, RangeCase{"OffsetAboveHighest", E, D, 100.01f, false},
        RangeCase{"OffsetNaN", E, D, NaN, false}, RangeCase{"OffsetMinusInfinite", E, D, -Inf, false},
        // One value out of range refuses the other two with it.
        RangeCase{"BadEmissivityRefusesGoodRest", 1.5f, 10.0f, 0.0f, false},
        RangeCase{"BadDistanceRefusesGoodRest", 0.8f, -3.0f, 1.0f, false},
        RangeCase{"BadOffsetRefusesGoodRest", 0.8f, 10.0f, 200.0f, false}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST(ObjectPara, RefusalChangesNothingAndPrintsNothing) {
  TempHandler calc;
  // With a shift of 0 the reading 2000 is looked up as it is, so the temperature compared below
  // depends on the object parameters and not on the shutter.
  calc.setShutterDeltaAD(0);
  const float tau = calc.transmittance();
  const TempResult before = calc.tempFromAD(2000);
  const uint64_t generation = calc.conversionGeneration();
  const std::string out = captureTrace(calc, [&] { EXPECT_FALSE(calc.setObjectPara(objectPara(1.5f, 10.0f, 0.0f))); });
  EXPECT_EQ(out, "");
  expectObjectPara(calc, objectPara(0.95f, 5.0f, 0.0f));
  EXPECT_EQ(calc.transmittance(), tau);
  EXPECT_EQ(calc.conversionGeneration(), generation);
  // The getters could look right while a conversion used the refused values; an identical result
  // bit for bit rules that out.
  EXPECT_EQ(bitsOf(calc.tempFromAD(2000).temp), bitsOf(before.temp));
}

// ---------------------------------------------------------------- what is recomputed

// The generation counter counts every recomputation of what the conversions
// read; it shows whether a setter recomputed the transmittance.
TEST(ObjectPara, TheValuesAlreadyHeldAreNotRecomputed) {
  TempHandler calc;
  const uint64_t generation = calc.conversionGeneration();
  EXPECT_TRUE(calc.setObjectPara(objectPara(0.95f, 5.0f, 0.0f)));
  EXPECT_EQ(calc.conversionGeneration(), generation);
  EXPECT_EQ(calc.transmittance(), 0.998465121f);
}

TEST(ObjectPara, AChangedOffsetAloneRecomputes) {
  TempHandler calc;
  const uint64_t generation = calc.conversionGeneration();
  // The offset has no part in the transmittance, which stays the same below, yet changing it still
  // moves the generation.
  EXPECT_TRUE(calc.setObjectPara(objectPara(0.95f, 5.0f, 2.0f)));
  EXPECT_GT(calc.conversionGeneration(), generation);
  EXPECT_EQ(calc.transmittance(), 0.998465121f);
  expectObjectPara(calc, objectPara(0.95f, 5.0f, 2.0f));
}

TEST(ObjectPara, AChangedDistanceRecomputesTheTransmittance) {
  TempHandler calc;
  calc.setEnvTemp(20.0f);
  calc.setHumidity(0.5f);
  // Ambient 20 and humidity 0.5 are already in place, so this last recomputation sees all three
  // inputs. The transmittance drops from about 0.998 at distance 5 to about 0.978 at 100.
  EXPECT_TRUE(calc.setObjectPara(objectPara(0.95f, 100.0f, 0.0f)));
  EXPECT_EQ(calc.transmittance(), 0.978117764f);
}

TEST(AmbientAndHumidity, RecomputeOnEveryCallEvenWithTheSameValue) {
  TempHandler calc;
  uint64_t generation = calc.conversionGeneration();
  calc.setEnvTemp(25.0f);
  EXPECT_GT(calc.conversionGeneration(), generation);
  // Read again so that the humidity setter has to move the counter by itself and cannot pass on
  // the step made by setEnvTemp.
  generation = calc.conversionGeneration();
  calc.setHumidity(0.6f);
  EXPECT_GT(calc.conversionGeneration(), generation);
  EXPECT_EQ(calc.transmittance(), 0.998465121f);
}

TEST(AmbientAndHumidity, StoreAndApplyTheirValues) {
  TempHandler calc;
  calc.setEnvTemp(0.0f);
  calc.setHumidity(1.0f);
  ASSERT_TRUE(calc.setObjectPara(objectPara(0.95f, 10000.0f, 0.0f)));
  EXPECT_EQ(calc.envTemp(), 0.0f);
  EXPECT_EQ(calc.humidity(), 1.0f);
  EXPECT_EQ(calc.transmittance(), 0.373083174f);
}

TEST(AmbientAndHumidity, NotANumberIsAcceptedAndStored) {
  TempHandler calc;
  calc.setEnvTemp(NaN);
  EXPECT_TRUE(std::isnan(calc.envTemp()));
  // The first row of the vapour table.
  EXPECT_EQ(calc.transmittance(), TransmissionModel().compute(-49.0f, 0.6f, 5));
  // Ambient goes back to a number first, so the second half shows the effect of a NaN humidity
  // alone.
  calc.setEnvTemp(25.0f);
  calc.setHumidity(NaN);
  EXPECT_TRUE(std::isnan(calc.humidity()));
  // The first value of the water table: only the path length counts.
  EXPECT_EQ(calc.transmittance(), 0.999620438f);
}

TEST(ReflectedTemperature, IsStoredAndReadByTheConversionsOnly) {
  TempHandler calc;
  calc.setShutterDeltaAD(0);
  const float tau = calc.transmittance();
  const TempResult before = calc.tempFromAD(3000);
  const std::string out = captureTrace(calc, [&] { calc.setReflectTemp(-20.0f); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(calc.reflectTemp(), -20.0f);
  EXPECT_EQ(calc.transmittance(), tau);
  // A failed lookup would return the same marker temperature both times, so the difference also
  // proves that the radiation balance was reached.
  EXPECT_NE(calc.tempFromAD(3000).temp, before.temp);
  calc.setReflectTemp(NaN);
  EXPECT_TRUE(std::isnan(calc.reflectTemp()));
}

TEST(ShutterTemperature, ApplyingItRecomputesTheShift) {
  TempHandler calc;
  calc.loadCurve(threePointCurve());
  const std::string out = captureTrace(calc, [&] { calc.applyShutterTemp(35.0f); });
  EXPECT_EQ(calc.shutterTemp(), 35.0f);
  EXPECT_EQ(calc.curve().temp1, 35.0f);
  // relativeAD returns a double and the stored shift is a float, hence the cast before an exact
  // comparison.
  EXPECT_EQ(calc.shutterDeltaAD(), static_cast<float>(calc.relativeAD(35.0f)));
  EXPECT_EQ(out, "setShutterTemp:35.000000\nshutterTemp:35.000000 m_shutterDeltaAD:-12156.885742\n");
}

// ---------------------------------------------------------------- the loader's setters

TEST(LoaderSetters, KeepTheObjectParaEvenWhenItIsRefused) {
  TempHandler calc;
  ObjectPara p = objectPara(0.0f, 12.0f, 4.0f);
  // Set to a value of its own to show that the kept copy is the whole record and not just the
  // three range-tested values.
  p.reserved = 9.5f;
  EXPECT_FALSE(calc.loadObjectPara(p));
  const ObjectPara kept = calc.loadedObjectPara();
  EXPECT_EQ(kept.emissivity, 0.0f);
  EXPECT_EQ(kept.distance, 12.0f);
  EXPECT_EQ(kept.tempOffset, 4.0f);
  EXPECT_EQ(kept.reserved, 9.5f);
  // Emissivity 0 refuses the record, so the applied parameters stay at their starting values while
  // the loaded copy differs from them.
  expectObjectPara(calc, objectPara(0.95f, 5.0f, 0.0f));
}

TEST(LoaderSetters, ApplyAnAcceptedObjectPara) {
  TempHandler calc;
  EXPECT_TRUE(calc.loadObjectPara(objectPara(0.98f, 100.0f, -1.5f)));
  expectObjectPara(calc, objectPara(0.98f, 100.0f, -1.5f));
  expectObjectPara(calc, calc.loadedObjectPara());
}

TEST(LoaderSetters, KeepEachValueAndApplyIt) {
  TempHandler calc;
  // The curve has to be there before loadShutterTemp, because the shift is computed from it.
  calc.loadCurve(threePointCurve());
  calc.loadEnvTemp(20.0f);
  calc.loadHumidity(0.5f);
  calc.loadReflectTemp(-3.5f);
  // Set directly, not through the loader: distance 100 makes the loaded ambient temperature and
  // humidity visible in the transmittance.
  ASSERT_TRUE(calc.setObjectPara(objectPara(0.95f, 100.0f, 0.0f)));
  const std::string out = captureTrace(calc, [&] { calc.loadShutterTemp(25.0f); });
  EXPECT_EQ(calc.loadedEnvTemp(), 20.0f);
  EXPECT_EQ(calc.envTemp(), 20.0f);
  EXPECT_EQ(calc.loadedHumidity(), 0.5f);
  EXPECT_EQ(calc.humidity(), 0.5f);
  EXPECT_EQ(calc.transmittance(), 0.978117764f);
  EXPECT_EQ(calc.loadedReflectTemp(), -3.5f);
  EXPECT_EQ(calc.reflectTemp(), -3.5f);
  EXPECT_EQ(calc.loadedShutterTemp(), 25.0f);
  EXPECT_EQ(calc.shutterTemp(), 25.0f);
  // The curve has AD 19000 at 25 C, and 19000 - 32768 = -13768.
  EXPECT_EQ(calc.shutterDeltaAD(), -13768.0f);
  EXPECT_EQ(out, "setShutterTemp:25.000000\nshutterTemp:25.000000 m_shutterDeltaAD:-13768.000000\n");
}

TEST(LoaderSetters, KeepNotANumberUnchanged) {
  TempHandler calc;
  calc.loadEnvTemp(NaN);
  // The negated NaN differs in its sign bit, so a copy rebuilt as some other NaN would fail the
  // comparison of bits below. The applied values only have to be NaN.
  calc.loadHumidity(-NaN);
  EXPECT_EQ(bitsOf(calc.loadedEnvTemp()), bitsOf(NaN));
  EXPECT_EQ(bitsOf(calc.loadedHumidity()), bitsOf(-NaN));
  EXPECT_TRUE(std::isnan(calc.envTemp()));
  EXPECT_TRUE(std::isnan(calc.humidity()));
}

}  // namespace
}  // namespace irtemp::test
