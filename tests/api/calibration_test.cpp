// What an opened file tells about its calibration beside the conversions:
// the curve's usable points, the apparent temperatures along it, the shift
// the conversions apply and the transmittance of the air, each the value
// the core's own calculator holds for the same file.

#include <gtest/gtest.h>

#include <cmath>

#include "api_fixture.h"
#include "radiometric_file/block_readers.h"
#include "radiometric_file/byte_source.h"
#include "temphandler/temp_handler.h"

namespace irtemp::test {
namespace {

// A calculator of the core loaded from the same bytes.
struct Reference {
  explicit Reference(const std::vector<uint8_t>& bytes) {
    MemorySource source(bytes.data(), bytes.size());
    loaded = readRadiometricFrame(source, &calculator) == static_cast<int32_t>(AD_FRAME_BYTES);
  }
  TempHandler calculator;
  bool loaded = false;
};

CalibrationCurve curveOf(std::initializer_list<std::pair<uint16_t, int16_t>> points, uint16_t count) {
  CalibrationCurve c{};
  int k = 0;
  for (const auto& [ad, temp] : points) {
    c.pointAD[k] = ad;
    c.pointTemp[k] = temp;
    ++k;
  }
  c.pointCount = count;
  return c;
}

TEST(CurveRule, UsablePointsAndUsableCurves) {
  struct Case {
    const char* name;
    CalibrationCurve curve;
    int points;
    bool usable;
  };
  const Case cases[] = {
      {"no points", curveOf({}, 0), 0, false},
      {"three ascending", curveOf({{100, -20}, {200, 30}, {300, 120}}, 3), 3, true},
      {"one point", curveOf({{100, 20}}, 1), 1, true},
      {"a repeated point", curveOf({{100, -20}, {200, 30}, {200, 30}, {300, 120}}, 4), 4, true},
      {"descending AD", curveOf({{100, -20}, {90, 30}, {300, 120}}, 3), 3, false},
      {"descending temperatures", curveOf({{100, -20}, {200, 30}, {300, 10}}, 3), 3, false},
      // Points beyond the count are not read: a descent there does not matter.
      {"descent behind the count", curveOf({{100, -20}, {200, 30}, {50, 10}}, 2), 2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(usablePointCount(c.curve), c.points) << c.name;
    EXPECT_EQ(isUsableCurve(c.curve), c.usable) << c.name;
  }
  // A stored count above the arrays is read as their size.
  CalibrationCurve many{};
  for (int k = 0; k < CURVE_MAX_POINTS; ++k) {
    many.pointAD[k] = static_cast<uint16_t>(1000 + 100 * k);
    many.pointTemp[k] = static_cast<int16_t>(k);
  }
  many.pointCount = 70;
  EXPECT_EQ(usablePointCount(many), CURVE_MAX_POINTS);
  EXPECT_TRUE(isUsableCurve(many));
}

TEST(CurveRule, AFileTellsWhetherItsCurveIsUsable) {
  ParamBlockValues v = realisticValues();
  v.curveAD[5] = 100;  // a descent inside the 30 points
  Result<RadiometricFile> file = RadiometricFile::fromBytes(realisticFile(v).build());
  ASSERT_TRUE(file.ok());
  EXPECT_FALSE(isUsableCurve(file->curve()));
  EXPECT_EQ(usablePointCount(file->curve()), 30);
  // On an unusable curve no AD value has an apparent temperature.
  EXPECT_FALSE(file->apparentTemperatureOf(file->curve().minAD).has_value());
  EXPECT_FALSE(file->apparentTemperatureOf(20000).has_value());
}

TEST(ApparentTemperature, IsTheCurvesOwnReadingWithoutShift) {
  const std::vector<uint8_t> bytes = realisticFile().build();
  Result<RadiometricFile> file = RadiometricFile::fromBytes(bytes);
  ASSERT_TRUE(file.ok());
  const Reference ref(bytes);
  ASSERT_TRUE(ref.loaded);
  const CalibrationCurve curve = file->curve();
  ASSERT_NE(file->appliedShutterShift(), 0);  // so that a shifted lookup would differ
  for (const uint16_t ad : {curve.minAD, static_cast<uint16_t>(curve.minAD + 1), uint16_t{20000}, uint16_t{33333},
                            curve.maxAD}) {
    const std::optional<float> t = file->apparentTemperatureOf(ad);
    const TempResult expected = ref.calculator.lookupTemp(ad);
    ASSERT_TRUE(expected.isOk()) << ad;
    ASSERT_TRUE(t.has_value()) << ad;
    EXPECT_EQ(bitsOf(*t), bitsOf(expected.temp)) << ad;
  }
  EXPECT_FALSE(file->apparentTemperatureOf(static_cast<uint16_t>(curve.minAD - 1)).has_value());
  EXPECT_FALSE(file->apparentTemperatureOf(static_cast<uint16_t>(curve.maxAD + 1)).has_value());
  // The ends of the curve lie at its first and last point temperatures on
  // the apparent scale: the lowest reading is below the highest.
  EXPECT_LT(*file->apparentTemperatureOf(curve.minAD), *file->apparentTemperatureOf(curve.maxAD));
}

TEST(ShutterShift, AppliedShiftIsTheWholePartOfTheShift) {
  struct Case {
    const char* name;
    uint16_t storedWord;  // 0: none stored, the shift follows from the shutter temperature
    uint16_t shutterTemp;
    int32_t expected;     // INT32_MIN: trunc(shutterShift())
  };
  const Case cases[] = {
      {"computed at 28 C", 0, 1280, INT32_MIN},
      {"computed at -10 C", 0, 900, INT32_MIN},
      {"stored 0", 10000, 1280, 0},
      {"stored +500", 10500, 1280, 500},
      {"stored -1000", 9000, 1280, -1000},
  };
  for (const Case& c : cases) {
    ParamBlockValues v = realisticValues();
    v.shutterShift = c.storedWord;
    v.shutterTemp = c.shutterTemp;
    const std::vector<uint8_t> bytes = realisticFile(v).build();
    Result<RadiometricFile> file = RadiometricFile::fromBytes(bytes);
    ASSERT_TRUE(file.ok()) << c.name;
    const Reference ref(bytes);
    ASSERT_TRUE(ref.loaded) << c.name;
    const int32_t expected = c.expected == INT32_MIN ? static_cast<int32_t>(file->shutterShift()) : c.expected;
    EXPECT_EQ(file->appliedShutterShift(), expected) << c.name;
    EXPECT_EQ(file->appliedShutterShift(), ref.calculator.appliedShutterShift()) << c.name;
    if (c.expected == INT32_MIN) {
      EXPECT_NE(expected, 0) << c.name;
    }
  }
}

TEST(ShutterShift, ConversionsReadTheCurveAtTheShiftedValue) {
  ParamBlockValues v = realisticValues();
  v.shutterShift = 10000 + 777;
  Result<RadiometricFile> file = RadiometricFile::fromBytes(realisticFile(v).build());
  ASSERT_TRUE(file.ok());
  ASSERT_EQ(file->appliedShutterShift(), 777);
  // The first AD value whose shifted value reaches the curve is the first
  // one converted.
  const uint16_t first = static_cast<uint16_t>(file->curve().minAD - 777);
  EXPECT_EQ(file->temperatureOf(static_cast<uint16_t>(first - 1)).outcome, Outcome::BelowCurve);
  EXPECT_NE(file->temperatureOf(first).outcome, Outcome::BelowCurve);
}

TEST(Transmittance, FollowsTheParametersAsTheCalculatorDoes) {
  const std::vector<uint8_t> bytes = realisticFile().build();
  Result<RadiometricFile> file = RadiometricFile::fromBytes(bytes);
  ASSERT_TRUE(file.ok());
  Reference ref(bytes);
  ASSERT_TRUE(ref.loaded);
  EXPECT_EQ(bitsOf(file->transmittance()), bitsOf(ref.calculator.transmittance()));
  float previous = file->transmittance();
  EXPECT_GT(previous, 0.0f);
  EXPECT_LE(previous, 1.0f);
  // Farther through moister air less radiation arrives.
  Parameters p = file->parameters();
  for (const float distance : {50.0f, 500.0f, 5000.0f}) {
    p.distance = distance;
    p.humidity = 0.9f;
    ASSERT_TRUE(file->setParameters(p).empty());
    ref.calculator.setHumidity(p.humidity);
    ObjectPara object = ref.calculator.objectPara();
    object.distance = distance;
    ASSERT_TRUE(ref.calculator.setObjectPara(object));
    EXPECT_EQ(bitsOf(file->transmittance()), bitsOf(ref.calculator.transmittance())) << distance;
    EXPECT_LT(file->transmittance(), previous) << distance;
    previous = file->transmittance();
  }
}

}  // namespace
}  // namespace irtemp::test
