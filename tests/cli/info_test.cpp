// irtemp info: everything it reports agrees with the exports, the
// calculator behind the handle and the bytes of the file.

#include <irtemp/parameters.hpp>

#include "cli_fixture.h"
#include "exports/file_handle.h"
#include "temphandler/temp_handler.h"

namespace irtemp::test {
namespace {

using CliInfo = CliTest;

// The parameters are named as the options that set them (and the summary's
// columns), not as the members of the C record.
void expectParameters(const nlohmann::json& j, const IRParaSetup& p) {
  // Each JSON key is paired with a pointer to the member it must show, so one loop can check all
  // eight.
  const std::pair<const char*, float IRParaSetup::*> keys[] = {
      {"emissivity", &IRParaSetup::emissivity}, {"ambient", &IRParaSetup::envTemp},
      {"humidity", &IRParaSetup::humidity},     {"reflected", &IRParaSetup::reflectTemp},
      {"distance", &IRParaSetup::distance},     {"offset", &IRParaSetup::tempOffset},
      {"reserved1", &IRParaSetup::reserved1},   {"reserved2", &IRParaSetup::reserved2}};
  // Equal sizes rule out an unexpected key and the loop rules out a missing one; together they fix
  // the exact set of names.
  EXPECT_EQ(j.size(), std::size(keys)) << j.dump();
  for (const auto& [key, member] : keys) {
    ASSERT_TRUE(j.contains(key)) << key << " in " << j.dump();
    // Comparing bit patterns asks for the very same float after the trip through JSON text; a
    // plain comparison would take 0.0 and -0.0 for equal.
    EXPECT_EQ(bitsOf(j.at(key).get<float>()), bitsOf(p.*member)) << key;
  }
}

TEST_F(CliInfo, JsonAgreesWithTheExportsAndTheCalculator) {
  for (const std::string& file : {scene(), sample()}) {
    SCOPED_TRACE(file);
    const ToolRun run = runTool({"info", file, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const nlohmann::json j = parseJson(run.out);
    ReferenceFile ref(file);
    // The calculator is reached through ref's handle, so ref has to live until the last check of
    // the loop body.
    const irtemp::TempHandler& calculator = *ref.handle()->handler;

    expectParameters(j.at("parameters"), ref.parameters());
    const nlohmann::json& shutter = j.at("shutter");
    EXPECT_EQ(bitsOf(shutter.at("temperature").get<float>()), bitsOf(calculator.loadedShutterTemp()));
    EXPECT_EQ(bitsOf(shutter.at("delta_ad").get<float>()), bitsOf(calculator.shutterDeltaAD()));
    EXPECT_EQ(shutter.at("applied_shift").get<int>(), calculator.appliedShutterShift());
    EXPECT_EQ(bitsOf(j.at("in_force").at("transmittance").get<float>()), bitsOf(calculator.transmittance()));

    const irtemp::CalibrationCurve curve = calculator.curve();
    const nlohmann::json& c = j.at("curve");
    EXPECT_EQ(c.at("point_count").get<int>(), curve.pointCount);
    EXPECT_EQ(c.at("effective_point_count").get<int>(), curve.pointCount);
    EXPECT_TRUE(c.at("usable").get<bool>());
    EXPECT_EQ(c.at("min_ad").get<int>(), curve.minAD);
    EXPECT_EQ(c.at("max_ad").get<int>(), curve.maxAD);
    // The point temperatures at the ends are the first and last stored points, so the curve needs
    // at least one point. The apparent temperatures are floats that the calculator looks up at the
    // end AD values, hence their comparison by bits.
    EXPECT_EQ(c.at("min_point_temp").get<int>(), curve.pointTemp[0]);
    EXPECT_EQ(c.at("max_point_temp").get<int>(), curve.pointTemp[curve.pointCount - 1]);
    EXPECT_EQ(bitsOf(c.at("min_apparent_temp").get<float>()), bitsOf(calculator.lookupTemp(curve.minAD).temp));
    EXPECT_EQ(bitsOf(c.at("max_apparent_temp").get<float>()), bitsOf(calculator.lookupTemp(curve.maxAD).temp));
    // The loop indexes a const JSON array, and nlohmann's operator[] does not check bounds there,
    // so a wrong count has to stop the test first.
    ASSERT_EQ(c.at("points").size(), curve.pointCount);
    for (int i = 0; i < curve.pointCount; ++i) {
      EXPECT_EQ(c.at("points")[i].at("ad").get<int>(), curve.pointAD[i]) << i;
      EXPECT_EQ(c.at("points")[i].at("temperature").get<int>(), curve.pointTemp[i]) << i;
    }
  }
}

// The expected numbers are constants or the size of the file on disk, not the calculator's
// answers, so an error shared by the tool and the calculator, which the test above would pass,
// shows up here.
TEST_F(CliInfo, SceneCurveAndSizesAreThoseWritten) {
  const nlohmann::json j = parseJson(runTool({"info", scene(), "--json"}).out);
  EXPECT_EQ(j.at("jpeg_length").get<int64_t>(), static_cast<int64_t>(SCENE_JPEG_LENGTH));
  EXPECT_EQ(j.at("file_size").get<int64_t>(), static_cast<int64_t>(readBytes(scene()).size()));
  EXPECT_EQ(j.at("curve").at("min_ad").get<int>(), 10000);
  EXPECT_EQ(j.at("curve").at("max_ad").get<int>(), 30000);
  EXPECT_EQ(j.at("curve").at("min_point_temp").get<int>(), -20);
  EXPECT_EQ(j.at("curve").at("max_point_temp").get<int>(), 120);
  EXPECT_EQ(j.at("shutter").at("applied_shift").get<int>(), 0);
  EXPECT_EQ(j.at("shutter").at("temperature").get<float>(), 28.0f);
}

TEST_F(CliInfo, BlockDirectoryListsAllSixteenEntriesAsStored) {
  const ToolRun run = runTool({"info", sceneWithBlocks(), "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json info = parseJson(run.out);
  EXPECT_EQ(info.at("radiometric_slot").get<int>(), 1);
  const nlohmann::json blocks = info.at("blocks");
  ASSERT_EQ(blocks.size(), 16u);
  const RadiometricFileBuilder built = sceneWithBlocksBuilder();
  // A type without a name is reported with an empty type_name: slot 5 holds type 9, so names[4] is
  // empty. Slots 3 and 6 to 16 are the twelve empty ones.
  const char* names[16] = {"radiometric", "extra", "empty", "user data", "", "empty", "empty", "empty",
                           "empty",       "empty", "empty", "empty",     "empty", "empty", "empty", "empty"};
  for (int i = 1; i <= 16; ++i) {
    SCOPED_TRACE(i);
    const irtemp::BlockEntry e = built.entry(i);
    const nlohmann::json& b = blocks[i - 1];
    EXPECT_EQ(b.at("slot").get<int>(), i);
    EXPECT_EQ(b.at("type").get<int>(), e.type);
    EXPECT_EQ(b.at("pointer").get<int>(), e.pointer);
    EXPECT_EQ(b.at("length").get<int>(), e.length);
    EXPECT_EQ(b.at("type_name").get<std::string>(), names[i - 1]);
  }
  EXPECT_EQ(blocks[0].at("length").get<int>(), 40192);
  EXPECT_EQ(blocks[4].at("type").get<int>(), 9);
}

// The report keeps two sets of values apart: "parameters" shows what the file stores, "in_force"
// what the calculator works with. For this file the offset reads 100.1 in the first and 0.0 in the
// second.
TEST_F(CliInfo, RefusedFileValuesAreShownBesideTheValuesInForce) {
  const ToolRun json = runTool({"info", sceneWithRefusedOffset(), "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const nlohmann::json j = parseJson(json.out);
  EXPECT_FLOAT_EQ(j.at("parameters").at("offset").get<float>(), 100.1f);
  // The range test refused the file's three values: the calculator keeps
  // its initial emissivity, distance and offset.
  EXPECT_EQ(j.at("in_force").at("offset").get<float>(), 0.0f);
  EXPECT_EQ(j.at("in_force").at("emissivity").get<float>(), 0.95f);
  EXPECT_EQ(j.at("in_force").at("distance").get<float>(), 5.0f);

  const ToolRun text = runTool({"info", sceneWithRefusedOffset()});
  EXPECT_NE(text.out.find("in force"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("refused"), std::string::npos) << text.out;
  // A file whose values were accepted must not carry the phrase; otherwise finding it above would
  // say nothing about a refusal.
  const ToolRun sound = runTool({"info", scene()});
  EXPECT_EQ(sound.out.find("in force"), std::string::npos) << sound.out;
}

TEST_F(CliInfo, TextReportNamesEachPart) {
  const ToolRun run = runTool({"info", sceneWithBlocks()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The six parameters in the library's order, each under its option's name.
  size_t previous = run.out.find("measurement parameters\n");
  ASSERT_NE(previous, std::string::npos) << run.out;
  // Each search starts just past the previous hit, so a name printed out of order is not found and
  // the test fails. The newline and two spaces tie the name to the start of a line, and the space
  // after it keeps a longer name with the same beginning from matching.
  for (const irtemp::Parameter parameter : irtemp::PARAMETER_ORDER) {
    const size_t at = run.out.find(std::string("\n  ") + irtemp::parameterName(parameter) + " ", previous);
    ASSERT_NE(at, std::string::npos) << irtemp::parameterName(parameter) << "\n" << run.out;
    previous = at + 1;
  }
  // These pieces may stand anywhere in the report, but their inner spacing must match exactly, so
  // a change of column width breaks them.
  for (const char* part : {"JPEG picture      1000 bytes", "emissivity      0.95", "distance        5 m",
                           "temperature     28 \u00b0C", "points          3 stored, 3 used",
                           "AD range        10000 to 30000", "slot 2", "type 3 (extra)", "length 40192, the frame measured\n", "type 6 (user data)",
                           "empty slots     12"}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
  }
}

}  // namespace
}  // namespace irtemp::test
