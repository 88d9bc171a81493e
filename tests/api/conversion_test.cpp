// The C++ API measures exactly as the exports do: every temperature bit for
// bit what getSpotTemp gives, every AD value what getAD gives, under the
// file's own parameters and after each change.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "api_fixture.h"
#include "support/capture.h"
#include "support/scratch_dir.h"
#include "temphandler/temp_handler.h"
#include "radiometric_file/block_readers.h"
#include "radiometric_file/byte_source.h"

namespace irtemp::test {
namespace {

// Feeds the same file bytes to the C++ API, the C exports and a calculator loaded directly, and
// compares temperatures by their bits. The parameterised test gives all three the same parameters
// before the first conversion, then goes through the AD values, the frame and a sweep of
// temperatures. The other tests build their files in memory and fix how a conversion ends, which
// pixels exist and which parameter values are taken. Refusals are checked from both sides: the
// message returned, and the state that must stay as it was.
Outcome outcomeOfStatus(const TempResult& r) {
  const std::string s = r.status;
  if (s == "OK") return Outcome::Measured;
  if (s == "E") return Outcome::NoObjectTemperature;
  // "L" and "H" are the curve's ends, or an object temperature outside the
  // measuring range: the value tells, -4001 / 4001 against a curve
  // temperature.
  if (s == "L") return r.temp == IRTEMP_TEMP_BELOW_CURVE ? Outcome::BelowCurve : Outcome::NoObjectTemperature;
  return r.temp == IRTEMP_TEMP_ABOVE_CURVE ? Outcome::AboveCurve : Outcome::NoObjectTemperature;
}

// GoogleTest makes a new fixture for every parameter set, so each run writes and opens its own
// copy of the file and no parameters carry over from one set to the next.
class SameAsTheExports : public testing::TestWithParam<Parameters> {
 protected:
  void SetUp() override {
    bytes = realisticFile().build();
    path = dir.write("f.ir", bytes);
  }
  ScratchDir dir;
  // A member rather than a local of SetUp, since the test body hands a pointer into it to
  // MemorySource.
  std::vector<uint8_t> bytes;
  std::string path;
};

TEST_P(SameAsTheExports, EveryAdValueAndTheWholeFrame) {
  const Parameters& p = GetParam();
  Result<RadiometricFile> opened = RadiometricFile::open(path);
  ASSERT_TRUE(opened.ok());
  RadiometricFile& f = *opened;
  const ExportHandle handle(path);
  ASSERT_NE(handle.get(), nullptr);
  // An empty list means that nothing was refused. A parameter set with a refused value would stop
  // here, because the API would then measure with other values than the handle and the reference.
  ASSERT_TRUE(f.setParameters(p).empty());
  setIRParaSetup(handle.get(), toIRParaSetup(p));

  // A calculator of the core loaded from the same file and given the same
  // parameters tells the status of each value.
  TempHandler reference;
  MemorySource source(bytes.data(), bytes.size());
  // Loading comes before the setters below, so that the parameters under test, not the file's own,
  // have the last word.
  ASSERT_EQ(readRadiometricFrame(source, &reference), 38400);
  reference.irPara() = toIRParaSetup(p);
  ObjectPara object;
  object.emissivity = p.emissivity;
  object.distance = p.distance;
  object.tempOffset = p.offset;
  reference.setObjectPara(object);
  reference.setEnvTemp(p.ambient);
  reference.setReflectTemp(p.reflected);
  reference.setHumidity(p.humidity);

  std::vector<uint16_t> all(65536);
  // The counter is a size_t because a uint16_t would wrap from 65535 to 0 and the loop would never
  // end.
  for (size_t ad = 0; ad < all.size(); ++ad) all[ad] = static_cast<uint16_t>(ad);
  std::vector<float> temps(all.size());
  std::vector<Outcome> outcomes(all.size());
  // Position and AD value are the same number in these arrays, so temps[ad] and outcomes[ad] can
  // be looked up directly from here on.
  f.temperaturesOf(all.data(), all.size(), temps.data(), outcomes.data());
  // getSpotTemp prints a line for every value outside the measuring range.
  std::vector<float> spots(all.size());
  // The temperatures are only collected here and compared afterwards, so that a failing assertion,
  // which GoogleTest reports on stdout, is not silenced too.
  silenceStdout([&] {
    for (size_t ad = 0; ad < all.size(); ++ad) spots[ad] = getSpotTemp(handle.get(), static_cast<uint16_t>(ad));
  });
  size_t measured = 0;
  for (size_t ad = 0; ad < all.size(); ++ad) {
    const float spot = spots[ad];
    // Compared as bits because float equality would let -0 pass for 0 and would fail on two
    // identical not-a-numbers.
    ASSERT_EQ(bitsOf(temps[ad]), bitsOf(spot)) << "AD " << ad;
    const Conversion one = f.temperatureOf(static_cast<uint16_t>(ad));
    ASSERT_EQ(bitsOf(one.temp), bitsOf(spot)) << "AD " << ad;
    const Outcome expected = outcomeOfStatus(reference.tempFromAD(static_cast<uint16_t>(ad)));
    ASSERT_EQ(outcomes[ad], expected) << "AD " << ad;
    ASSERT_EQ(one.outcome, expected) << "AD " << ad;
    measured += expected == Outcome::Measured;
  }
  // Agreement on refusals alone would prove little, so a good share of the 65536 values must
  // really be measured.
  EXPECT_GT(measured, 1000u);

  const TemperatureFrame frame = f.temperatures();
  ASSERT_EQ(frame.width, 160);
  ASSERT_EQ(frame.height, 120);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      // A pixel's temperature depends on its AD value alone under fixed parameters, so the table
      // filled above serves as the expected frame.
      const uint16_t ad = f.adFrame()[frame.index(x, y)];
      ASSERT_EQ(bitsOf(frame.at(x, y)), bitsOf(spots[ad])) << x << ", " << y;
      ASSERT_EQ(frame.outcomeAt(x, y), outcomes[ad]);
    }
  }
  const Result<Pixel> pixel = f.pixel(37, 90);
  ASSERT_TRUE(pixel.ok());
  // Pixels lie row by row: x 37, y 90 is element 90 * 160 + 37 = 14437.
  EXPECT_EQ(pixel->ad, f.adFrame()[90 * 160 + 37]);
  EXPECT_EQ(bitsOf(pixel->conversion.temp), bitsOf(spots[pixel->ad]));

  // Adding 0.37 gathers rounding error, which does no harm: both sides get the same t. The sweep
  // starts below the measuring range on purpose.
  for (float t = -70.0f; t <= 450.0f; t += 0.37f) {
    ASSERT_EQ(f.adOf(t).ad, getAD(handle.get(), t)) << t;
  }
  // Values around the ends of the range and the ones that are not finite. Only the AD is compared;
  // the outcomes have their own test below.
  for (float t : {-60.0f, 4000.0f, 4000.5f, -61.0f, std::numeric_limits<float>::quiet_NaN(),
                  std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(f.adOf(t).ad, getAD(handle.get(), t)) << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Parameters, SameAsTheExports, testing::ValuesIn(parameterSets()));

TEST(AdConversion, NamesHowItEnded) {
  Result<RadiometricFile> f = RadiometricFile::fromBytes(realisticFile().build());
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f->adOf(20.0f).outcome, AdOutcome::Converted);
  EXPECT_EQ(f->adOf(-61.0f).outcome, AdOutcome::BelowRange);
  // A not-a-number is neither below nor above anything, so its outcome is a convention, and
  // callers see it as BelowRange.
  EXPECT_EQ(f->adOf(std::numeric_limits<float>::quiet_NaN()).outcome, AdOutcome::BelowRange);
  EXPECT_EQ(f->adOf(4001.0f).outcome, AdOutcome::AboveRange);
  // Range and curve are separate limits: -55 is within the range but colder than the curve
  // reaches, while -61 is already outside the range.
  EXPECT_EQ(f->adOf(-55.0f).outcome, AdOutcome::BelowCurve);
  EXPECT_EQ(f->adOf(-55.0f).ad, IRTEMP_AD_BELOW_CURVE);
  EXPECT_EQ(f->adOf(900.0f).outcome, AdOutcome::AboveCurve);
  const float temps[] = {20.0f, -61.0f, 900.0f};
  uint16_t ad[3];
  AdOutcome outcomes[3];
  // One good value, one out of range and one off the curve: a refused element in the middle must
  // not keep the next from being converted.
  f->adsOf(temps, 3, ad, outcomes);
  EXPECT_EQ(ad[0], f->adOf(20.0f).ad);
  EXPECT_EQ(outcomes[1], AdOutcome::BelowRange);
  EXPECT_EQ(ad[2], IRTEMP_AD_ABOVE_CURVE);
}

TEST(Pixel, OutsideTheFrameIsRefusedWithTheBounds) {
  Result<RadiometricFile> f = RadiometricFile::fromBytes(realisticFile().build());
  ASSERT_TRUE(f.ok());
  // One step beyond each edge. A check of the index alone would miss {160, 0}, since 0 * 160 + 160
  // is also the element of x 0, y 1; each coordinate needs its own test.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {160, 0}, {0, -1}, {0, 120}}) {
    const Result<Pixel> p = f->pixel(x, y);
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.error().kind, ErrorKind::InvalidArgument);
    EXPECT_NE(p.error().message.find("x runs 0 to 159, y 0 to 119"), std::string::npos) << p.error().message;
  }
  EXPECT_TRUE(f->pixel(159, 119).ok());
}

// ---- parameters ----------------------------------------------------------

TEST(Parameters, StoredAndInUseDifferWhenTheFilesValuesAreRefused) {
  ParamBlockValues v = realisticValues();
  v.emissivity = 0;  // the calculator refuses emissivity 0, and distance and offset with it
  Result<RadiometricFile> f = RadiometricFile::fromBytes(realisticFile(v).build());
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f->storedParameters().emissivity, 0.0f);
  EXPECT_EQ(f->storedParameters().distance, 2.0f);
  // Emissivity, distance and offset are taken together or not at all, so the good distance of 2 m
  // is dropped as well and the calculator's 5 m stays. Ambient goes its own way and is taken.
  EXPECT_EQ(f->parameters().emissivity, 0.95f);
  EXPECT_EQ(f->parameters().distance, 5.0f);
  EXPECT_EQ(f->parameters().ambient, 23.0f);
  EXPECT_EQ(f->storedParameters().ambient, 23.0f);
}

struct RefusedValue {
  // Becomes the end of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  Parameter parameter;
  float value;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const RefusedValue& c, std::ostream* os) { *os << c.name; }

class SetParametersRefuses : public testing::TestWithParam<RefusedValue> {};

TEST_P(SetParametersRefuses, OneValueAndChangesNothing) {
  const RefusedValue& c = GetParam();
  Result<RadiometricFile> f = RadiometricFile::fromBytes(realisticFile().build());
  ASSERT_TRUE(f.ok());
  const Parameters before = f->parameters();
  const TemperatureFrame frameBefore = f->temperatures();
  Parameters p = before;
  p.ambient = 10.0f;  // accepted on its own, yet not applied with a refused value
  field(p, c.parameter) = c.value;
  const std::vector<Refusal> refused = f->setParameters(p);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].parameter, c.parameter);
  EXPECT_EQ(refused[0].message, c.message);
  EXPECT_EQ(f->parameters(), before);
  // Measured anew, since equal parameters alone would not show that the ambient of 10 had already
  // reached the calculator.
  const TemperatureFrame frameAfter = f->temperatures();
  EXPECT_EQ(frameAfter.temps, frameBefore.temps);
}

// Each row breaks one range only. The float nearest to 1.001 is itself refused for emissivity,
// which is why that text says "below"; the offset's bounds are accepted, so its row has to go on
// to 100.002.
INSTANTIATE_TEST_SUITE_P(
    Values, SetParametersRefuses,
    testing::Values(
        RefusedValue{"EmissivityZero", Parameter::Emissivity, 0.0f,
                     "emissivity 0 is outside the accepted range 0.001 to below 1.001"},
        RefusedValue{"EmissivityAtTheDecimalBound", Parameter::Emissivity, 1.001f,
                     "emissivity 1.001 is outside the accepted range 0.001 to below 1.001"},
        RefusedValue{"EmissivityNotANumber", Parameter::Emissivity, std::numeric_limits<float>::quiet_NaN(),
                     "emissivity nan is outside the accepted range 0.001 to below 1.001"},
        RefusedValue{"DistanceNegative", Parameter::Distance, -0.5f,
                     "distance -0.5 m is outside the accepted range 0 to 100000 m"},
        RefusedValue{"OffsetAbove", Parameter::Offset, 100.002f,
                     "offset 100.002 \u00b0C is outside the accepted range -100.001 to 100.001 \u00b0C"},
        RefusedValue{"AmbientBelowAbsoluteZero", Parameter::Ambient, -274.0f,
                     "ambient -274 \u00b0C is outside the accepted range -273.15 to 4000 \u00b0C"},
        RefusedValue{"ReflectedInfinite", Parameter::Reflected, std::numeric_limits<float>::infinity(),
                     "reflected inf \u00b0C is outside the accepted range -273.15 to 4000 \u00b0C"},
        RefusedValue{"HumidityInPercent", Parameter::Humidity, 60.0f,
                     "humidity 60 is outside the accepted range 0 to 1 (a fraction: 60 % is 0.6)"}),
    [](const testing::TestParamInfo<RefusedValue>& info) { return std::string(info.param.name); });

// The shortest text of a float: plain digits from 1e-04 up to below 1e+15
// (and for 0), an exponent beyond; any not-a-number prints as "nan".
TEST(ParameterRanges, ShortestTextOfAFloat) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 1e14f is really the float 100000000376832 and is printed with all its digits, although 1e+14
  // would be shorter and read back the same.
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.95f, "0.95"}, {1.001f, "1.001"}, {-0.0f, "-0"}, {0.0f, "0"}, {100000.0f, "100000"},
      {0.0001f, "0.0001"}, {0.00009f, "9e-05"}, {1e14f, "100000000376832"},
      {1e15f, "1e+15"}, {-3e38f, "-3e+38"}, {inf, "inf"}, {-inf, "-inf"}, {nan, "nan"}, {-nan, "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortestText(c.value), c.text) << c.text;
}

// The printed bounds are floats that read back as themselves and are
// accepted; the next float beyond each is refused.
TEST(ParameterRanges, EveryBoundIsAcceptedAndTheNextFloatBeyondIsNot) {
  for (Parameter parameter : ALL_PARAMETERS) {
    const ParameterRange range = parameterRange(parameter);
    EXPECT_EQ(std::stof(shortestText(range.low)), range.low) << parameterName(parameter);
    EXPECT_EQ(std::stof(shortestText(range.high)), range.high) << parameterName(parameter);
    for (float accepted : {range.low, range.high}) {
      // The other fields keep their defaults, so the answer depends on the one value set.
      Parameters p;
      field(p, parameter) = accepted;
      EXPECT_TRUE(refusedParameters(p).empty()) << parameterName(parameter) << " " << accepted;
    }
    // The float arguments matter: nextafter on doubles would give a neighbour that rounds back to
    // the bound. For a low end of 0 the neighbour is about -1.4e-45, and even that is refused.
    for (float refused : {std::nextafter(range.low, -INFINITY), std::nextafter(range.high, INFINITY)}) {
      Parameters p;
      field(p, parameter) = refused;
      EXPECT_EQ(refusedParameters(p).size(), 1u) << parameterName(parameter) << " " << refused;
    }
  }
}

TEST(ParameterRanges, TheCalculatorsThreeAreItsOwnRangeTests) {
  // Where the calculator refuses, the API refuses: each bound's neighbour
  // beyond is what setObjectPara turns down, each bound what it takes.
  TempHandler calc;
  for (Parameter parameter : {Parameter::Emissivity, Parameter::Distance, Parameter::Offset}) {
    const ParameterRange range = parameterRange(parameter);
    for (float value : {range.low, range.high, std::nextafter(range.low, -INFINITY),
                        std::nextafter(range.high, INFINITY)}) {
      Parameters p;
      field(p, parameter) = value;
      ObjectPara object;
      object.emissivity = p.emissivity;
      object.distance = p.distance;
      object.tempOffset = p.offset;
      // The call passes all three values each time, so what an earlier round left in calc has no
      // influence.
      EXPECT_EQ(calc.setObjectPara(object), range.contains(value)) << parameterName(parameter) << " " << value;
    }
  }
}

TEST(Parameters, ReservedFieldsAreKeptAndReported) {
  Result<RadiometricFile> f = RadiometricFile::fromBytes(realisticFile().build());
  ASSERT_TRUE(f.ok());
  Parameters p = f->parameters();
  p.reserved1 = 1.5f;
  p.reserved2 = -2.0f;
  ASSERT_TRUE(f->setParameters(p).empty());
  // The comparison takes in the reserved fields, which have no accepted range.
  EXPECT_EQ(f->parameters(), p);
}

}  // namespace
}  // namespace irtemp::test
