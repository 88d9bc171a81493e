// irtemp spot: the temperature of a pixel or an AD value is getSpotTemp's,
// bit for bit, with the outcome of the conversion.

#include <irtemp/radiometric_file.hpp>

#include "cli_fixture.h"
#include "exports/file_handle.h"
#include "temphandler/temp_handler.h"

namespace irtemp::test {
namespace {

// Runs the tool's spot command on the fixture's files and mostly holds its JSON report against a
// ReferenceFile opened on the same file. The two parameterised suites tie three things together:
// the report, the reference and an outcome written out by hand in each case. The tests after them
// give measurement options to both sides, on the command line and through applyOptions, which has
// to run before the spotTemp call it should affect. The rest compare the text report, the warnings
// and a refusal word for word.
struct PixelCase {
  int x, y;
  const char* outcome;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PixelCase; without it a failing case is shown as raw bytes.
void PrintTo(const PixelCase& c, std::ostream* os) { *os << "pixel " << c.x << ", " << c.y; }

// Joins the fixture's helpers (runTool, scene) with GetParam; the body is empty because the cases
// bring all that varies.
class CliSpotPixel : public CliTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(CliSpotPixel, TemperatureIsGetSpotTempOfThePixelsAD) {
  const PixelCase& c = GetParam();
  const ToolRun run = runTool({"spot", scene(), std::to_string(c.x), std::to_string(c.y), "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const nlohmann::json j = parseJson(run.out);
  const uint16_t ad = sceneAD(c.x, c.y);
  ReferenceFile ref(scene());
  EXPECT_EQ(j.at("x").get<int>(), c.x);
  EXPECT_EQ(j.at("y").get<int>(), c.y);
  EXPECT_EQ(j.at("ad").get<int>(), ad);
  EXPECT_EQ(j.at("corrected_ad").get<int>(), ad);  // the scene stores a shift of 0
  // Compared as bits, with no tolerance: the JSON number has to carry enough digits to parse back
  // to the very same float.
  EXPECT_EQ(bitsOf(j.at("temperature").get<float>()), bitsOf(ref.spotTemp(ad)));
  EXPECT_EQ(j.at("outcome").get<std::string>(), c.outcome);
  // The reference is held to the table too, so a wrong entry in the table cannot pass merely
  // because tool and reference agree.
  EXPECT_EQ(ref.outcome(ad), c.outcome);
  EXPECT_FALSE(j.contains("status"));
}

// On row 0 the cases sit on both sides of each change of outcome: x 9 to 10 goes from below to
// above the curve, x 14 to 15 from above to measured. The others are the scene's extremes and the
// remaining corners.
INSTANTIATE_TEST_SUITE_P(ScenePixels, CliSpotPixel,
                         ::testing::Values(PixelCase{0, 0, "below the curve"}, PixelCase{9, 0, "below the curve"},
                                           PixelCase{10, 0, "above the curve"}, PixelCase{14, 0, "above the curve"},
                                           PixelCase{15, 0, "measured"},
                                           PixelCase{ScenePixels::MIN_X, ScenePixels::MIN_Y, "measured"},
                                           PixelCase{ScenePixels::MAX_X, ScenePixels::MAX_Y, "measured"},
                                           PixelCase{159, 119, "measured"}, PixelCase{0, 119, "measured"},
                                           PixelCase{159, 0, "measured"}),
                         [](const ::testing::TestParamInfo<PixelCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and wants them unique: pixel 159, 119 becomes X159Y119. Two
                           // cases on the same pixel would clash.
                           return "X" + std::to_string(info.param.x) + "Y" + std::to_string(info.param.y);
                         });

// ad is an int but has to stay within 0 to 65535: the tool gets it as text while the reference
// gets it cast to uint16_t, where 65536 would turn into 0.
struct AdCase {
  int ad;
  const char* outcome;
};
void PrintTo(const AdCase& c, std::ostream* os) { *os << "AD " << c.ad; }

class CliSpotAd : public CliTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(CliSpotAd, TemperatureIsGetSpotTempOfTheValue) {
  const AdCase& c = GetParam();
  const ToolRun run = runTool({"spot", scene(), "--ad", std::to_string(c.ad), "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json j = parseJson(run.out);
  ReferenceFile ref(scene());
  // A value given with --ad belongs to no pixel, so the report has no coordinates.
  EXPECT_FALSE(j.contains("x"));
  EXPECT_EQ(j.at("ad").get<int>(), c.ad);
  EXPECT_EQ(bitsOf(j.at("temperature").get<float>()), bitsOf(ref.spotTemp(static_cast<uint16_t>(c.ad))));
  EXPECT_EQ(j.at("outcome").get<std::string>(), c.outcome);
  EXPECT_EQ(ref.outcome(static_cast<uint16_t>(c.ad)), c.outcome);
}

// The scene's curve spans AD 10000 ... 30000, unshifted.
INSTANTIATE_TEST_SUITE_P(CurveEnds, CliSpotAd,
                         ::testing::Values(AdCase{0, "below the curve"}, AdCase{9999, "below the curve"},
                                           AdCase{10000, "measured"}, AdCase{20000, "measured"},
                                           AdCase{30000, "measured"}, AdCase{30001, "above the curve"},
                                           AdCase{65535, "above the curve"}),
                         [](const ::testing::TestParamInfo<AdCase>& info) { return "Ad" + std::to_string(info.param.ad); });

using CliSpot = CliTest;

TEST_F(CliSpot, AdValuesOfAShiftedFileMatchGetSpotTemp) {
  ReferenceFile ref(sample());
  // 0 and 65535 are here for the wrap: a positive shift carries 65535 past the top of 16 bits, a
  // negative one takes 0 below the bottom.
  for (int ad : {0, 20000, 30000, 33131, 45000, 65535}) {
    SCOPED_TRACE(ad);
    const ToolRun run = runTool({"spot", sample(), "--ad", std::to_string(ad), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json j = parseJson(run.out);
    EXPECT_EQ(bitsOf(j.at("temperature").get<float>()), bitsOf(ref.spotTemp(static_cast<uint16_t>(ad))));
    EXPECT_EQ(j.at("outcome").get<std::string>(), ref.outcome(static_cast<uint16_t>(ad)));
    // The sample's shift comes from its shutter temperature, and it is large.
    const int32_t shift = ref.handle()->handler->appliedShutterShift();
    // With a shift of 0 the next check would also pass for a tool that ignores the shift.
    ASSERT_NE(shift, 0);
    // The corrected value wraps at 16 bits and is not clamped: with a shift of 1000, AD 65535
    // gives 66535 & 0xFFFF = 999.
    EXPECT_EQ(j.at("corrected_ad").get<int>(), (ad + shift) & 0xFFFF);
  }
}

TEST_F(CliSpot, MeasurementOptionsActAsSetIRParaSetup) {
  // One list of name and value pairs serves both the tool and the reference, so the two cannot
  // drift apart. The -1.5 also shows that a value may begin with a dash.
  const std::vector<std::string> options = {"--emissivity", "0.5", "--distance", "20", "--offset",    "-1.5",
                                            "--ambient",    "10",  "--humidity", "0.3", "--reflected", "40"};
  std::vector<std::string> args = {"spot", scene(), "80", "60", "--json"};
  args.insert(args.end(), options.begin(), options.end());
  const ToolRun run = runTool(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ReferenceFile ref(scene());
  // Taken before applyOptions, which changes what ref measures with from then on.
  const float before = ref.spotTemp(sceneAD(80, 60));
  ref.applyOptions(options);
  const float after = ref.spotTemp(sceneAD(80, 60));
  // Proves that the options matter at this pixel; otherwise the equality below would hold even if
  // the tool dropped them.
  EXPECT_NE(bitsOf(before), bitsOf(after));
  EXPECT_EQ(bitsOf(parseJson(run.out).at("temperature").get<float>()), bitsOf(after));
}

TEST_F(CliSpot, EachOptionReplacesOnlyItsOwnField) {
  struct Option {
    const char* name;
    const char* value;
  };
  const Option options[] = {{"--emissivity", "0.7"}, {"--distance", "50"}, {"--offset", "3.25"},
                            {"--ambient", "-5"},     {"--humidity", "0.95"}, {"--reflected", "60"}};
  // One option per run, with a fresh ReferenceFile each time, so that no earlier option lingers
  // and the other five values stay the file's.
  for (const Option& o : options) {
    SCOPED_TRACE(o.name);
    const ToolRun run = runTool({"spot", sample(), "--ad", "33131", "--json", o.name, o.value});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ReferenceFile ref(sample());
    const float before = ref.spotTemp(33131);
    ref.applyOptions({o.name, o.value});
    const float expected = ref.spotTemp(33131);
    // Each value in the table has to differ from the one the sample stores, or this fails: an
    // option that changes nothing proves nothing.
    EXPECT_NE(bitsOf(before), bitsOf(expected));
    EXPECT_EQ(bitsOf(parseJson(run.out).at("temperature").get<float>()), bitsOf(expected));
  }
}

TEST_F(CliSpot, TextReportShowsTemperatureAndOutcome) {
  const ToolRun ok = runTool({"spot", scene(), "80", "60"});
  ASSERT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_NE(ok.out.find("pixel             80, 60"), std::string::npos) << ok.out;
  EXPECT_NE(ok.out.find("outcome           measured\n"), std::string::npos) << ok.out;
  const ToolRun low = runTool({"spot", scene(), "0", "0"});
  // -4001 is a marker, not a reading, so the text report has to say so beside the number.
  EXPECT_NE(low.out.find("temperature       -4001 (no object temperature)"), std::string::npos) << low.out;
  EXPECT_NE(low.out.find("outcome           below the curve\n"), std::string::npos) << low.out;
}

TEST_F(CliSpot, ARefusedFileValueIsWarnedAbout) {
  const ToolRun run = runTool({"spot", sceneWithRefusedOffset(), "80", "60"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The whole of stderr is compared, so a second warning or a stray line fails as well. The offset
  // alone is out of bounds, yet the warning names all three values.
  EXPECT_EQ(run.err, "irtemp: warning: the calculator refused the file's emissivity 0.95, distance 5 and "
                     "offset 100.1; it measures with emissivity 0.95, distance 5 and offset 0\n");
}

// A file whose emissivity and distance differ from the calculator's
// defaults and whose offset the calculator refuses is measured with the
// defaults of all three. A value given replaces the one in use and the other
// two stay those in use (not the file's refused ones), with a warning that
// names the values measured with, unless all three are given.
TEST_F(CliSpot, OptionsOnAFileWithRefusedValuesReplaceTheValuesInUse) {
  ParamBlockValues v = sceneValues();
  v.emissivity = 80;
  v.distance = 12;
  // Stored in tenths with 1000 added: (2001 - 1000) / 10 = 100.1, the offset named in the warnings
  // below.
  v.tempOffset = 2001;
  const std::string file = path("refused-own.irt");
  ASSERT_TRUE(standardRadiometricFile(v, sceneFrame(), fakeJpeg(SCENE_JPEG_LENGTH)).writeTo(file));
  struct Case {
    std::vector<std::string> options;
    const char* warning;  // nullptr: none
  };
  // With --offset 1 the tool measures with 0.95, 5 and 1, not with the file's 0.8 and 12. The
  // ambient is not one of the three, so giving it leaves the offset at 0 and the warning in place.
  const Case cases[] = {
      {{"--offset", "1"},
       "irtemp: warning: the calculator refused the file's emissivity 0.8, distance 12 and offset 100.1; it measures "
       "with emissivity 0.95, distance 5 and offset 1\n"},
      {{"--ambient", "10"},
       "irtemp: warning: the calculator refused the file's emissivity 0.8, distance 12 and offset 100.1; it measures "
       "with emissivity 0.95, distance 5 and offset 0\n"},
      {{"--emissivity", "0.8", "--distance", "12", "--offset", "1"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.front());
    std::vector<std::string> args = {"spot", file, "--ad", "20000", "--json"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A null warning has to become "" first, since a std::string must not be compared with a null
    // pointer.
    EXPECT_EQ(run.err, c.warning != nullptr ? c.warning : "");
    ReferenceFile ref(file);
    // The order counts: the defaults go in first and the case's options over them. The other way
    // round the defaults would wipe out the values given.
    ref.applyOptions({"--emissivity", "0.95", "--distance", "5", "--offset", "0"});
    ref.applyOptions(c.options);
    EXPECT_EQ(bitsOf(parseJson(run.out).at("temperature").get<float>()), bitsOf(ref.spotTemp(20000)));
  }
}

// The calculator measures a file whose ambient lies beyond what the library
// accepts, as the exports do; a value given beside it is refused, naming
// the file's value, and nothing is measured.
TEST_F(CliSpot, AFilesValueOutsideItsRangeIsNamedWhenAnotherIsGiven) {
  ParamBlockValues v = sceneValues();
  v.envTemp = 51000;  // 5000 degrees C
  const std::string file = path("hot-ambient.irt");
  ASSERT_TRUE(standardRadiometricFile(v, sceneFrame(), fakeJpeg(SCENE_JPEG_LENGTH)).writeTo(file));
  // Makes sure the block really reads as 5000, (51000 - 1000) / 10, so that the refusal below
  // comes from this value.
  ASSERT_EQ(RadiometricFile::open(file)->parameters().ambient, 5000.0f);
  const ToolRun plain = runTool({"spot", file, "--ad", "20000"});
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  // 0.9 is a fair emissivity in itself; what is refused is the file's ambient, which the same file
  // without options gets past.
  const ToolRun given = runTool({"spot", file, "--ad", "20000", "--emissivity", "0.9"});
  EXPECT_EQ(given.exitCode, 2);
  EXPECT_EQ(given.err,
            "irtemp: the file's ambient 5000 \u00b0C is outside the accepted range -273.15 to 4000 \u00b0C; give "
            "ambient as well\n");
  EXPECT_EQ(given.out, "");
}

}  // namespace
}  // namespace irtemp::test
