// The rules every face takes from the C++ API instead of restating them: the
// parameters and their C record, the user's values over the file's, the
// texts of errors, the outcomes and limits, the colour scale.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <cerrno>
#include <cstring>
#include <set>

#include "api_fixture.h"
#include "support/scratch_dir.h"

namespace irtemp::test {
namespace {

// --- the parameters and their C record -------------------------------------

TEST(ParameterRecord, TheStructHasTheRecordsOrderAndTheMappingKeepsEveryBit) {
  // Checked while compiling. Together with the offsets below it ties the two structs: a field
  // added or moved in one has to be added or moved in the other.
  static_assert(sizeof(Parameters) == sizeof(IRParaSetup), "eight floats");
  EXPECT_EQ(offsetof(Parameters, ambient), offsetof(IRParaSetup, envTemp));
  EXPECT_EQ(offsetof(Parameters, humidity), offsetof(IRParaSetup, humidity));
  EXPECT_EQ(offsetof(Parameters, reflected), offsetof(IRParaSetup, reflectTemp));
  EXPECT_EQ(offsetof(Parameters, distance), offsetof(IRParaSetup, distance));
  EXPECT_EQ(offsetof(Parameters, offset), offsetof(IRParaSetup, tempOffset));
  EXPECT_EQ(offsetof(Parameters, reserved2), offsetof(IRParaSetup, reserved2));

  // Eight different values, -0 and a not-a-number among them, there and back.
  const Parameters p{0.5f, -0.0f, 0.25f, std::numeric_limits<float>::quiet_NaN(), 7.0f, -3.5f, 11.0f, -12.0f};
  const IRParaSetup r = toIRParaSetup(p);
  // Written out again rather than read from p, so that a changed field order in Parameters shows
  // up as a difference instead of moving both sides alike.
  const float want[8] = {0.5f, -0.0f, 0.25f, std::numeric_limits<float>::quiet_NaN(), 7.0f, -3.5f, 11.0f, -12.0f};
  const float got[8] = {r.emissivity, r.envTemp, r.humidity, r.reflectTemp, r.distance, r.tempOffset, r.reserved1,
                        r.reserved2};
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(sameBits(got[i], want[i])) << "field " << i;
  // True although one field is a not-a-number, so this equality cannot be the plain float
  // comparison field by field.
  EXPECT_TRUE(fromIRParaSetup(r) == p);

  // The order holds the six values a user can set and leaves out the two reserved ones. It follows
  // the record, which is why want[i] can be used for order[i] below.
  std::vector<Parameter> order(std::begin(PARAMETER_ORDER), std::end(PARAMETER_ORDER));
  EXPECT_EQ(order, (std::vector<Parameter>{Parameter::Emissivity, Parameter::Ambient, Parameter::Humidity,
                                           Parameter::Reflected, Parameter::Distance, Parameter::Offset}));
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_TRUE(sameBits(field(p, order[i]), want[i])) << parameterName(order[i]);
    // The default is reachable by two ways, the function and a default-constructed Parameters, and
    // they must not drift apart.
    EXPECT_TRUE(sameBits(defaultValue(order[i]), field(Parameters{}, order[i])));
  }
}

TEST(ParameterRecord, TheExportsReportWhatTheApiCallsTheStoredParameters) {
  ScratchDir dir;
  const std::string path = dir.write("f.ir", realisticFile().build());
  const ExportHandle handle(path);
  Result<RadiometricFile> file = RadiometricFile::open(path);
  // Both have to be open before either is used: the handle may be null and the Result may hold an
  // error.
  ASSERT_TRUE(file.ok() && handle.get() != nullptr);
  EXPECT_TRUE(fromIRParaSetup(getIRParaSetup(handle.get())) == file->storedParameters());
}

TEST(ParameterRanges, TextsAreTheShortestOfEachBoundWithTheUnit) {
  EXPECT_EQ(acceptedRangeText(Parameter::Emissivity), "0.001 to below 1.001");
  EXPECT_EQ(acceptedRangeText(Parameter::Distance), "0 to 100000 m");
  EXPECT_EQ(acceptedRangeText(Parameter::Ambient), "-273.15 to 4000 \u00b0C");
  EXPECT_EQ(acceptedRangeText(Parameter::Humidity), "0 to 1");
  // Tells which values go to the calculator as one group and are refused together: emissivity,
  // distance and offset. Reflected is set on its own.
  EXPECT_TRUE(inObjectPara(Parameter::Offset) && inObjectPara(Parameter::Distance) &&
              !inObjectPara(Parameter::Reflected));
}

// Each bound of the text, typed back, is the range's own end; a bound marked
// "below" or "above" is refused itself while the float next to it, inside,
// is the range's end.
TEST(ParameterRanges, EveryBoundShownIsAcceptedOrSaidNotToBe) {
  for (const Parameter parameter : PARAMETER_ORDER) {
    const std::string unit = parameterUnit(parameter);
    std::string text = acceptedRangeText(parameter);
    // The unit ends the text and is cut off before the bounds are typed back. A parameter without
    // a unit passes too, as comparing and removing nothing always succeeds.
    ASSERT_EQ(text.compare(text.size() - unit.size(), unit.size(), unit), 0) << text;
    text.resize(text.size() - unit.size());
    // For "0.001 to below 1.001" the separator is found at 5, so the low bound is "0.001" and the
    // high one, from 5 + 4 = 9, is "below 1.001".
    const size_t to = text.find(" to ");
    ASSERT_NE(to, std::string::npos) << text;
    const ParameterRange range = parameterRange(parameter);
    const struct {
      std::string shown;
      float end;
      const char* marker;
      // The direction from the bound into the range: upwards for the low end, downwards for the
      // high end.
      float inwards;
    } bounds[] = {{text.substr(0, to), range.low, "above ", std::numeric_limits<float>::infinity()},
                  {text.substr(to + 4), range.high, "below ", -std::numeric_limits<float>::infinity()}};
    for (const auto& b : bounds) {
      // Both markers are six characters long, so the same 6 serves for the comparison and for
      // cutting the marker off. A shorter bound such as "0" simply does not match.
      const bool marked = b.shown.compare(0, 6, b.marker) == 0;
      const Result<float> typed = parseParameterValue(parameter, marked ? b.shown.substr(6) : b.shown);
      if (marked) {
        ASSERT_FALSE(typed.ok()) << b.shown;
        // The number itself was readable, so the kind is ParameterRefused and not InvalidArgument.
        EXPECT_EQ(typed.error().kind, ErrorKind::ParameterRefused);
        // For emissivity, 1.001 reads as a float just above 1.001; one float down is about
        // 1.0009999, the largest value accepted.
        EXPECT_TRUE(sameBits(std::nextafter(std::stof(b.shown.substr(6)), b.inwards), b.end)) << b.shown;
      } else {
        ASSERT_TRUE(typed.ok()) << b.shown << ": " << typed.error().message;
        EXPECT_TRUE(sameBits(*typed, b.end)) << b.shown;
      }
    }
  }
}

// --- values as typed ----------------------------------------------------------

TEST(TypedValues, AreReadAlikeInEveryFace) {
  struct Case {
    Parameter parameter;
    const char* text;
    float value;
  };
  // Per cent is divided as a double and narrowed once, hence the cast in the 33.3% row. Numbers
  // too small even for a double, such as 1e-400, are read as zero and not refused, and the sign
  // survives: "-0.00e-999" gives -0. "1.0009999" is the last float that emissivity accepts.
  const Case accepted[] = {
      {Parameter::Emissivity, "0.95", 0.95f},  {Parameter::Emissivity, "95%", 0.95f},
      {Parameter::Humidity, "60%", 0.6f},      {Parameter::Humidity, "0.6", 0.6f},
      {Parameter::Ambient, "-20.5", -20.5f},   {Parameter::Ambient, "+3", 3.0f},
      {Parameter::Distance, "1e3", 1000.0f},   {Parameter::Emissivity, "1.0009999", 1.0009999f},
      {Parameter::Offset, "-0", -0.0f},        {Parameter::Reflected, "1e-400", 0.0f},
      {Parameter::Reflected, "0.0001e-320", 0.0f}, {Parameter::Reflected, "-0.00e-999", -0.0f},
      {Parameter::Emissivity, "100%", 1.0f},   {Parameter::Humidity, "33.3%", static_cast<float>(33.3 / 100.0)},
  };
  for (const Case& c : accepted) {
    const Result<float> v = parseParameterValue(c.parameter, c.text);
    // Has to stop the test, since the value is read on the next line and a refused Result has
    // none.
    ASSERT_TRUE(v.ok()) << c.text << ": " << v.error().message;
    EXPECT_TRUE(sameBits(*v, c.value)) << c.text << " gave " << *v;
  }

  struct Refused {
    Parameter parameter;
    const char* text;
    ErrorKind kind;
    const char* message;
  };
  // Text that is no number gives InvalidArgument, a number outside the range gives
  // ParameterRefused. The message repeats what was typed, so 1e40, too large for a float, is not
  // shown as "inf"; a percentage also gets its value, as in "120% (1.2)". Per cent is read for
  // emissivity and humidity only, so "5%" is not a number for a distance. Leading spaces,
  // hexadecimal and "inf" are not numbers either.
  const Refused refused[] = {
      {Parameter::Emissivity, "9x", ErrorKind::InvalidArgument,
       "emissivity: '9x' is not a number (accepted: 0.001 to below 1.001, or per cent)"},
      {Parameter::Distance, "5%", ErrorKind::InvalidArgument, "distance: '5%' is not a number (accepted: 0 to 100000 m)"},
      {Parameter::Ambient, " 20", ErrorKind::InvalidArgument,
       "ambient: ' 20' is not a number (accepted: -273.15 to 4000 \u00b0C)"},
      {Parameter::Ambient, "inf", ErrorKind::InvalidArgument,
       "ambient: 'inf' is not a number (accepted: -273.15 to 4000 \u00b0C)"},
      {Parameter::Ambient, "0x10", ErrorKind::InvalidArgument,
       "ambient: '0x10' is not a number (accepted: -273.15 to 4000 \u00b0C)"},
      {Parameter::Emissivity, "", ErrorKind::InvalidArgument,
       "emissivity: '' is not a number (accepted: 0.001 to below 1.001, or per cent)"},
      {Parameter::Emissivity, "1.001", ErrorKind::ParameterRefused,
       "emissivity 1.001 is outside the accepted range 0.001 to below 1.001"},
      {Parameter::Emissivity, "120%", ErrorKind::ParameterRefused,
       "emissivity 120% (1.2) is outside the accepted range 0.001 to below 1.001"},
      {Parameter::Emissivity, "100.1%", ErrorKind::ParameterRefused,
       "emissivity 100.1% (1.001) is outside the accepted range 0.001 to below 1.001"},
      {Parameter::Humidity, "60", ErrorKind::ParameterRefused,
       "humidity 60 is outside the accepted range 0 to 1 (a fraction: 60 % is 0.6)"},
      {Parameter::Ambient, "5000", ErrorKind::ParameterRefused,
       "ambient 5000 \u00b0C is outside the accepted range -273.15 to 4000 \u00b0C"},
      {Parameter::Emissivity, "1e40", ErrorKind::ParameterRefused,
       "emissivity 1e40 is outside the accepted range 0.001 to below 1.001"},
      {Parameter::Ambient, "99.5e307", ErrorKind::ParameterRefused,
       "ambient 99.5e307 \u00b0C is outside the accepted range -273.15 to 4000 \u00b0C"},
      {Parameter::Distance, "-1e400", ErrorKind::ParameterRefused,
       "distance -1e400 m is outside the accepted range 0 to 100000 m"},
  };
  for (const Refused& c : refused) {
    const Result<float> v = parseParameterValue(c.parameter, c.text);
    ASSERT_FALSE(v.ok()) << c.text;
    EXPECT_EQ(v.error().kind, c.kind) << c.text;
    EXPECT_EQ(v.error().message, c.message);
  }
  EXPECT_EQ(parameterNamed("reflected"), Parameter::Reflected);
  // Names are matched with their case, and an unknown one gives an empty optional rather than some
  // default parameter.
  EXPECT_FALSE(parameterNamed("Reflected").has_value());
}

// --- the user's values over the file's ------------------------------------

// A file whose emissivity (0) the calculator refuses, so that it measures
// with its own emissivity, distance and offset (0.95, 5 m, 0), not with the
// file's distance of 12 m and offset of 2.
RadiometricFileBuilder fileWithRefusedEmissivity(uint16_t ambientWord = 1230) {
  ParamBlockValues v = realisticValues();
  v.emissivity = 0;
  v.distance = 12;
  // The word holds tenths of a degree plus 1000: (1020 - 1000) / 10 = 2. The default ambient word
  // 1230 gives 23 in the same way.
  v.tempOffset = 1020;
  v.envTemp = ambientWord;
  return realisticFile(v);
}

TEST(Overrides, ValuesNotGivenStayThoseTheFileIsMeasuredWith) {
  Result<RadiometricFile> file = RadiometricFile::fromBytes(fileWithRefusedEmissivity().build());
  ASSERT_TRUE(file.ok());
  const Parameters inUse = file->parameters();
  // The premise of the test: were the distance in use and the stored one equal, nothing below
  // could tell which of them the overrides start from.
  ASSERT_EQ(inUse.distance, 5.0f);
  ASSERT_EQ(file->storedParameters().distance, 12.0f);

  ParameterOverrides given;
  given.emissivity = 0.9f;
  given.reflected = 40.0f;
  // The returned Error converts to false when nothing was refused.
  ASSERT_FALSE(file->applyOverrides(given));
  // The expected values start from those in use. Although the given emissivity is now a valid one,
  // the file's 12 m does not come back: the distance stays at 5 m.
  Parameters want = inUse;
  want.emissivity = 0.9f;
  want.reflected = 40.0f;
  EXPECT_TRUE(file->parameters() == want) << "distance " << file->parameters().distance;

  // The same bits as the exports given the same record.
  ScratchDir dir;
  const ExportHandle handle(dir.write("f.ir", fileWithRefusedEmissivity().build()));
  // The handle gets the whole record, not only the two values given, since its exports know
  // nothing of overrides.
  setIRParaSetup(handle.get(), toIRParaSetup(want));
  for (const uint16_t ad : {9000, 20000, 33333, 61000}) {
    EXPECT_TRUE(sameBits(file->temperatureOf(ad).temp, getSpotTemp(handle.get(), ad))) << ad;
  }

  // Nothing given changes nothing.
  EXPECT_TRUE(ParameterOverrides{}.empty());
  ASSERT_FALSE(file->applyOverrides(ParameterOverrides{}));
  // Compared with want, not with the values from before: an empty set of overrides keeps the
  // earlier ones and does not reset them.
  EXPECT_TRUE(file->parameters() == want);
}

// One row: the file's ambient, the values the user gives, and the exact text of the refusal.
struct RefusalCase {
  const char* name;
  uint16_t ambientWord;  // the file's ambient, tenths of a degree + 1000
  ParameterOverrides given;
  const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// A std::nullopt means that the value was not given. That differs from 0, which is a given value
// and can be refused, as the emissivity in the last row of the table is.
ParameterOverrides overrides(std::optional<float> emissivity, std::optional<float> ambient,
                             std::optional<float> humidity = std::nullopt) {
  ParameterOverrides o;
  o.emissivity = emissivity;
  o.ambient = ambient;
  o.humidity = humidity;
  return o;
}

class OverrideRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(OverrideRefusals, NameEveryRefusedValueAndChangeNothing) {
  const RefusalCase& c = GetParam();
  // The file opens even with an ambient outside the accepted range; the refusal comes only when a
  // set of parameters is to be applied.
  Result<RadiometricFile> file = RadiometricFile::fromBytes(fileWithRefusedEmissivity(c.ambientWord).build());
  ASSERT_TRUE(file.ok());
  const Parameters before = file->parameters();
  const Error e = file->applyOverrides(c.given);
  EXPECT_EQ(e.kind, ErrorKind::ParameterRefused);
  EXPECT_EQ(e.message, c.message);
  // This kind adds no prefix when the message is composed, so message and detail are the same
  // text.
  EXPECT_EQ(e.detail, c.message);
  EXPECT_TRUE(file->parameters() == before);
  // The same question without applying anything must get the same answer, so that a caller can
  // check values beforehand.
  const Result<Parameters> asked = file->overriddenParameters(c.given);
  ASSERT_FALSE(asked.ok());
  EXPECT_EQ(asked.error().message, c.message);
}

// The whole resulting set is checked, not just what was given. In "TheFilesAmbient" the word 60000
// means (60000 - 1000) / 10 = 5900 degrees, so a good emissivity is still refused, and the text
// says whose value it is and how to get past it. The file's emissivity of 0 is not named in any
// row, because the value in use, 0.95, stands in its place. Several refusals are joined by "; " in
// the order of the parameters.
INSTANTIATE_TEST_SUITE_P(
    Table, OverrideRefusals,
    testing::Values(
        RefusalCase{"GivenEmissivity", 1230, overrides(1.5f, std::nullopt),
                    "emissivity 1.5 is outside the accepted range 0.001 to below 1.001"},
        RefusalCase{"HumidityInPerCent", 1230, overrides(std::nullopt, std::nullopt, 60.0f),
                    "humidity 60 is outside the accepted range 0 to 1 (a fraction: 60 % is 0.6)"},
        RefusalCase{"TheFilesAmbient", 60000, overrides(0.9f, std::nullopt),
                    "the file's ambient 5900 \u00b0C is outside the accepted range -273.15 to 4000 \u00b0C; "
                    "give ambient as well"},
        RefusalCase{"TwoInTheOneOrder", 1230, overrides(0.0f, -300.0f),
                    "emissivity 0 is outside the accepted range 0.001 to below 1.001; ambient -300 \u00b0C is outside "
                    "the accepted range -273.15 to 4000 \u00b0C"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(Overrides, AGivenValueReplacesTheFilesRefusedOne) {
  Result<RadiometricFile> file = RadiometricFile::fromBytes(fileWithRefusedEmissivity(60000).build());
  ASSERT_TRUE(file.ok());
  ParameterOverrides given;
  // The only value given. The emissivity left out is the 0.95 in use, so the set is accepted as
  // soon as the ambient of 5900 is replaced.
  given.ambient = 30.0f;
  ASSERT_FALSE(file->applyOverrides(given));
  EXPECT_EQ(file->parameters().ambient, 30.0f);
}

// --- errors -----------------------------------------------------------------

TEST(ErrorTexts, EachKindHasANameAndOneWayOfComposingItsMessage) {
  std::set<std::string> names;
  for (ErrorKind kind : ALL_ERROR_KINDS) names.insert(errorKindName(kind));
  // A set drops duplicates, so an equal count means that no two kinds share a name.
  EXPECT_EQ(names.size(), std::size(ALL_ERROR_KINDS));
  EXPECT_EQ(names.count(""), 0u);

  struct Case {
    Error error;
    const char* message;
  };
  // Reading and writing errors carry the path in their text, damage carries the part of the file,
  // and an invalid argument is its detail alone. The last row shows that within() extends the
  // detail and the message is composed again: the prefix lands after "damaged header: ", not
  // before it.
  const Case cases[] = {
      {makeError(ErrorKind::CannotRead, "No such file or directory", FilePart::None, "a.jpg", 2),
       "cannot read a.jpg: No such file or directory"},
      {makeError(ErrorKind::CannotWrite, "Permission denied", FilePart::None, "b.jpg", 13),
       "cannot write b.jpg: Permission denied"},
      {makeError(ErrorKind::NotRadiometric, "a JPEG picture without measurement data"),
       "not a radiometric image file: a JPEG picture without measurement data"},
      {damagedError(FilePart::Trailer, "it gives the picture a length of 9 bytes"),
       "damaged trailer: it gives the picture a length of 9 bytes"},
      {invalidArgumentError("frame 7 does not exist"), "frame 7 does not exist"},
      {damagedError(FilePart::Header, "x").within("frame 2: "), "damaged header: frame 2: x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.message, c.message);
    // Composing again from the error's own fields must give the stored message, so the two cannot
    // say different things.
    EXPECT_EQ(c.error.message, composeErrorMessage(c.error.kind, c.error.part, c.error.path, c.error.detail));
  }
  EXPECT_EQ(cases[0].error.path, "a.jpg");
  EXPECT_EQ(cases[0].error.systemError, 2);
}

TEST(ErrorTexts, AFileThatCannotBeReadNamesItsPathApartFromTheReason) {
  ScratchDir dir;
  const Result<RadiometricFile> missing = RadiometricFile::open(dir.file("missing.jpg"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().path, dir.file("missing.jpg"));
  // Taken from strerror because the wording of a system error differs between platforms.
  EXPECT_EQ(missing.error().detail, std::strerror(ENOENT));
  EXPECT_EQ(missing.error().message, "cannot read " + dir.file("missing.jpg") + ": " + std::strerror(ENOENT));
}

// --- outcomes and limits ----------------------------------------------------

TEST(Outcomes, EachHasItsTextAndKeyAndTheLimitsAreTheCalculators) {
  std::set<std::string> texts, keys;
  // The comma operator puts both inserts into the body of the loop; a semicolon in its place would
  // leave the second outside, where o does not exist.
  for (Outcome o : ALL_OUTCOMES) texts.insert(outcomeText(o)), keys.insert(outcomeKey(o));
  EXPECT_EQ(texts.size(), std::size(ALL_OUTCOMES));
  EXPECT_EQ(keys.size(), std::size(ALL_OUTCOMES));
  // The list runs in the order of the enum's values from 0 without gaps, so an outcome's value is
  // also its position in the list.
  for (size_t i = 0; i < std::size(ALL_OUTCOMES); ++i) EXPECT_EQ(static_cast<size_t>(ALL_OUTCOMES[i]), i);
  std::set<std::string> adKeys;
  for (AdOutcome o : ALL_AD_OUTCOMES) adKeys.insert(adOutcomeKey(o));
  EXPECT_EQ(adKeys.size(), std::size(ALL_AD_OUTCOMES));

  Result<RadiometricFile> file = RadiometricFile::fromBytes(realisticFile().build());
  ASSERT_TRUE(file.ok());
  // The second argument only gives the direction; the result is the very next float after the
  // limit.
  const float justAbove = std::nextafter(HIGHEST_OBJECT_TEMPERATURE, 5000.0f);
  const float justBelow = std::nextafter(LOWEST_OBJECT_TEMPERATURE, -100.0f);
  EXPECT_EQ(file->adOf(justAbove).outcome, AdOutcome::AboveRange);
  EXPECT_EQ(file->adOf(justBelow).outcome, AdOutcome::BelowRange);
  // The limits belong to the range. The test only rules out the range outcomes, as a temperature
  // at the limit can still lie beyond the end of this file's curve, which is an outcome of its
  // own.
  EXPECT_NE(file->adOf(HIGHEST_OBJECT_TEMPERATURE).outcome, AdOutcome::AboveRange);
  EXPECT_NE(file->adOf(LOWEST_OBJECT_TEMPERATURE).outcome, AdOutcome::BelowRange);
  EXPECT_EQ(file->adOf(justAbove).ad, AD_OUT_OF_RANGE);
}

TEST(Numbers, SameBitsTellsSignedZerosApartAndMatchesANotANumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Under == the two zeros are equal and a not-a-number differs from itself; the bits give the
  // opposite answer in both cases.
  EXPECT_FALSE(sameBits(0.0f, -0.0f));
  EXPECT_TRUE(sameBits(nan, nan));
  // Neighbouring floats differ, so there is no tolerance in the comparison.
  EXPECT_FALSE(sameBits(1.0f, std::nextafter(1.0f, 2.0f)));
  // Literals without the f suffix are doubles, so these two lines cover the comparison for that
  // type.
  EXPECT_FALSE(sameBits(0.0, -0.0));
  EXPECT_TRUE(sameBits(2.5, 2.5));
}

}  // namespace
}  // namespace irtemp::test
