// make_sample as a user runs it: its help, its refusals, the options that
// make a survey of different pictures, and EXIF that validators accept.

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

#include "cli_fixture.h"
#include "sample_scene.h"

namespace irtemp::test {
namespace {

namespace fs = std::filesystem;

using MakeSample = CliTest;

ToolRun makeSample(std::vector<std::string> args) {
  args.insert(args.begin(), MAKE_SAMPLE_PATH);
  return runProgram(args);
}

TEST_F(MakeSample, HelpNamesTheSurveyOptionsAndSucceeds) {
  const ToolRun help = makeSample({"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.err;
  for (const char* option : {"--seed", "--noise", "--shutter", "--room", "--tip", "--emissivity", "--offset",
                             "--frames", "--exif"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

// Each refusal exits 2, says why on standard error and writes nothing.
TEST_F(MakeSample, RefusesAWrongCommandLineWritingNothing) {
  const std::string out = path("refused.jpg");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--bogus", out},
      {"--frames", "0", out},
      {"--seed", "seven", out},
      {"--seed", "-1", out},
      {"--emissivity", "1.5", out},
      {"--humidity", "60", out},
      {"--noise", "-0.1", out},
      {out, "second.jpg"},
  };
  for (const std::vector<std::string>& args : cases) {
    const ToolRun run = makeSample(args);
    std::string line;
    for (const std::string& a : args) line += a + " ";
    EXPECT_EQ(run.exitCode, 2) << line;
    EXPECT_EQ(run.err.rfind("make_sample: ", 0), 0u) << line << run.err;
    EXPECT_FALSE(fs::exists(out)) << line;
  }
}

// A seed is one picture of a survey: the same seed the same bytes, another
// seed another scene, camera and parameters; options set over the seed's.
TEST_F(MakeSample, SeedsMakeASurveyAndOptionsSetOneThing) {
  const auto made = [](const std::string& name, std::vector<std::string> args) {
    args.push_back(path(name));
    const ToolRun run = makeSample(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Result<RadiometricFile> file = RadiometricFile::open(path(name));
    EXPECT_TRUE(file.ok()) << name;
    return file;
  };
  Result<RadiometricFile> a = made("seed7a.jpg", {"--seed", "7"});
  Result<RadiometricFile> b = made("seed7b.jpg", {"--seed", "7"});
  Result<RadiometricFile> c = made("seed8.jpg", {"--seed", "8"});
  ASSERT_TRUE(a.ok() && b.ok() && c.ok());
  EXPECT_EQ(readBytes(path("seed7a.jpg")), readBytes(path("seed7b.jpg")));
  EXPECT_NE(a->adFrame(), c->adFrame());
  EXPECT_NE(a->storedParameters(), c->storedParameters());
  EXPECT_NE(a->shutterTemperature(), c->shutterTemperature());
  EXPECT_EQ(a->storedParameters(), irtemp_sample::surveyOptions(7).parameters);

  Result<RadiometricFile> set = made("seed7-set.jpg", {"--seed", "7", "--emissivity", "0.5", "--distance", "3",
                                                        "--shutter", "20.5", "--offset", "-2"});
  ASSERT_TRUE(set.ok());
  Parameters expected = irtemp_sample::surveyOptions(7).parameters;
  expected.emissivity = 0.5f;
  expected.distance = 3.0f;
  expected.offset = -2.0f;
  EXPECT_EQ(set->storedParameters(), expected);
  EXPECT_EQ(set->shutterTemperature(), 20.5f);

  // The scene's temperatures without a seed: the hottest pixel, half a
  // pixel from the tip's centre, follows --tip, the wall --room, and noise
  // spreads the values.
  Result<RadiometricFile> hot = made("hot.jpg", {"--tip", "300", "--room", "30"});
  ASSERT_TRUE(hot.ok());
  const std::vector<float> temps = hot->temperatures().temps;
  EXPECT_NEAR(*std::max_element(temps.begin(), temps.end()), 291.3f, 0.2f);
  EXPECT_NEAR(temps[60 * FRAME_WIDTH + 5], 30.0f, 1.0f);
  Result<RadiometricFile> quiet = made("quiet.jpg", {});
  Result<RadiometricFile> noisy = made("noisy.jpg", {"--noise", "0.5"});
  ASSERT_TRUE(quiet.ok() && noisy.ok());
  const auto distinct = [](const RadiometricFile& f) {
    return std::set<uint16_t>(f.adFrame().begin(), f.adFrame().end()).size();
  };
  EXPECT_GT(distinct(*noisy), 2 * distinct(*quiet));
}

// exiftool checks the EXIF a JPEG must hold and finds nothing missing.
TEST_F(MakeSample, ExifPassesExiftoolsValidation) {
  const ToolRun check = runProgram({"exiftool", "-validate", "-warning", "-a", sampleWithExif()});
  ASSERT_EQ(check.exitCode, 0) << check.err;
  EXPECT_NE(check.out.find("Validate"), std::string::npos) << check.out;
  EXPECT_EQ(check.out.find("Warning"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find(": OK"), std::string::npos) << check.out;
}

}  // namespace
}  // namespace irtemp::test
