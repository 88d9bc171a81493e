/*
 * Builds the input files for the command line tests and computes, inside the test process, the
 * values the tool has to match. SetUpTestSuite joins a synthetic AD frame, parameter words and a
 * JPEG look-alike into files in one scratch directory, which the path helpers of CliTest name
 * until TearDownTestSuite drops it. ReferenceFile opens such a file through the library's exports
 * and takes the same options as the tool, so a test can compare the two. The remaining functions
 * cut the tool's output into JSON, lines or cells.
 */
#include "cli_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "exports/file_handle.h"
#include "sample_scene.h"
#include "support/capture.h"
#include "temphandler/temp_handler.h"

namespace irtemp::test {

// Null before SetUpTestSuite and after TearDownTestSuite. The path helpers dereference it
// untested, so they may be called only between the two.
std::unique_ptr<ScratchDir> CliTest::s_dir;

std::vector<uint16_t> sceneFrame() {
  std::vector<uint16_t> frame(static_cast<size_t>(COLUMNS) * ROWS);
  // The gradient runs from 12000 at (0, 0) to 12000 + 159 * 60 + 119 * 40 = 26300. It stays
  // strictly between 10001 and 29999, so the two pixels set below are the only extremes on the
  // curve.
  for (int y = 0; y < ROWS; ++y) {
    for (int x = 0; x < COLUMNS; ++x) frame[static_cast<size_t>(y) * COLUMNS + x] = static_cast<uint16_t>(12000 + x * 60 + y * 40);
  }
  using P = ScenePixels;
  for (int x = P::BELOW_CURVE_X0; x <= P::BELOW_CURVE_X1; ++x) frame[x] = 5000;
  for (int x = P::ABOVE_CURVE_X0; x <= P::ABOVE_CURVE_X1; ++x) frame[x] = 40000;
  frame[static_cast<size_t>(P::MIN_Y) * COLUMNS + P::MIN_X] = 10001;
  frame[static_cast<size_t>(P::MAX_Y) * COLUMNS + P::MAX_X] = 29999;
  return frame;
}

uint16_t sceneAD(int x, int y) {
  static const std::vector<uint16_t> frame = sceneFrame();
  return frame[static_cast<size_t>(y) * COLUMNS + x];
}

ParamBlockValues sceneValues() {
  ParamBlockValues v;
  v.shutterShift = 10000;  // a stored shift of 0
  v.shutterTemp = 1280;    // 28.0 C
  return v;
}

std::vector<uint8_t> fakeJpeg(size_t length) {
  std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xFE};
  // Marker bytes, length field and end marker take 8 bytes. For length 1000 the comment is 992
  // bytes and the field holds 994, written as 03 E2. The two-byte field limits length to 8 through
  // 65541.
  const size_t comment = length - 8;  // the comment segment's length counts its own two bytes
  jpeg.push_back(static_cast<uint8_t>((comment + 2) >> 8));
  jpeg.push_back(static_cast<uint8_t>(comment + 2));
  for (size_t i = 0; i < comment; ++i) jpeg.push_back(static_cast<uint8_t>('a' + i % 26));
  jpeg.push_back(0xFF);
  jpeg.push_back(0xD9);
  return jpeg;
}

ReferenceFile::ReferenceFile(const std::string& path) {
  silenceStdout([&] { m_handle = FPGA_open(path.c_str()); });
  // An ASSERT cannot return from a constructor, so a failed open leaves m_handle null and the
  // destructor has to test for it.
  EXPECT_NE(m_handle, nullptr) << path;
}

ReferenceFile::~ReferenceFile() {
  if (m_handle != nullptr) silenceStdout([&] { FPGA_close(m_handle); });
}

float ReferenceFile::spotTemp(uint16_t ad) const {
  float temp = 0.0f;
  silenceStdout([&] { temp = getSpotTemp(m_handle, ad); });
  return temp;
}

std::vector<float> ReferenceFile::spotTemps(const std::vector<uint16_t>& ads) const {
  std::vector<float> temps;
  temps.reserve(ads.size());
  silenceStdout([&] {
    for (uint16_t ad : ads) temps.push_back(getSpotTemp(m_handle, ad));
  });
  return temps;
}

namespace {

// The measurement options of the tool and the field of IRParaSetup each one
// sets.
struct MeasurementOption {
  const char* name;
  float IRParaSetup::*field;
};
const MeasurementOption MEASUREMENT_OPTIONS[] = {
    {"--emissivity", &IRParaSetup::emissivity}, {"--distance", &IRParaSetup::distance},
    {"--offset", &IRParaSetup::tempOffset},     {"--ambient", &IRParaSetup::envTemp},
    {"--humidity", &IRParaSetup::humidity},     {"--reflected", &IRParaSetup::reflectTemp},
};

}  // namespace

void ReferenceFile::applyOptions(const std::vector<std::string>& args) {
  IRParaSetup p = parameters();
  // An option in last place has no value and is passed over. The inner ++i steps past the value,
  // so a value is not looked up as an option name. A repeated option ends with its last value.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    for (const MeasurementOption& o : MEASUREMENT_OPTIONS) {
      if (args[i] != o.name) continue;
      const std::string& value = args[++i];
      char* end = nullptr;
      p.*o.field = std::strtof(value.c_str(), &end);
      EXPECT_TRUE(!value.empty() && end == value.c_str() + value.size()) << o.name << " " << value;
      break;
    }
  }
  setParameters(p);
}

std::string ReferenceFile::outcome(uint16_t ad) const {
  ConversionOutcome outcome = ConversionOutcome::NotYet;
  m_handle->handler->tempFromADQuietly(ad, outcome);
  return outcomeText(publicOutcome(outcome));
}

std::vector<uint16_t> ReferenceFile::adFrame() const { return m_handle->handler->adFrame(); }

RadiometricFileBuilder CliTest::sceneWithBlocksBuilder() {
  RadiometricFileBuilder b = standardRadiometricFile(sceneValues(), sceneFrame(), fakeJpeg(SCENE_JPEG_LENGTH));
  b.addBlock(2, BLOCK_EXTRA, std::vector<uint8_t>(100, 0x33));
  b.addBlock(4, BLOCK_USERDATA, std::vector<uint8_t>(10, 0x44));
  b.addBlock(5, 9, std::vector<uint8_t>(7, 0x55));
  return b;
}

void CliTest::SetUpTestSuite() {
  s_dir = std::make_unique<ScratchDir>();
  const RadiometricFileBuilder plainScene =
      standardRadiometricFile(sceneValues(), sceneFrame(), fakeJpeg(SCENE_JPEG_LENGTH));
  ASSERT_TRUE(plainScene.writeTo(scene()));
  ASSERT_TRUE(sceneWithBlocksBuilder().writeTo(sceneWithBlocks()));
  ParamBlockValues refused = sceneValues();
  refused.tempOffset = 2001;
  ASSERT_TRUE(
      standardRadiometricFile(refused, sceneFrame(), fakeJpeg(SCENE_JPEG_LENGTH)).writeTo(sceneWithRefusedOffset()));
  RadiometricFileBuilder damaged = plainScene;
  BlockEntry frameEntry = damaged.entry(1);
  // Moves the block from 1416 to 1516. Its 40192 bytes then end at 41708, 100 bytes past the
  // trailer's start at 41608.
  frameEntry.pointer += 100;
  ASSERT_TRUE(damaged.setEntry(1, frameEntry).writeTo(damagedScene()));
  const std::vector<uint8_t> sampleBytes = irtemp_sample::buildSampleFile(fakeJpeg(2000));
  ASSERT_FALSE(sampleBytes.empty());
  writeBytes(sample(), sampleBytes);
  writeBytes(plainJpeg(), fakeJpeg(500));
  std::filesystem::create_directory(emptyDir());
  ASSERT_EQ(mkfifo(pipe().c_str(), 0600), 0);
  writeBytes(hugeFile(), {0xFF, 0xD8});
  // 3 << 30 does not fit an int, hence the wide type. The file grows to 3221225472 bytes and keeps
  // its FF D8 start.
  std::filesystem::resize_file(hugeFile(), uintmax_t{3} << 30);
  const ToolRun made = runProgram({MAKE_SAMPLE_PATH, "--exif", sampleWithExif()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
}

void CliTest::TearDownTestSuite() { s_dir.reset(); }

nlohmann::json parseJson(const std::string& text) {
  // The last argument turns exceptions off: bad text gives a discarded value, which is returned
  // after the failure is recorded.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << "not JSON: " << text;
  return j;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> csvCells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char ch = line[i];
    // Must come before the plain quote branch, which would close the cell at the first of two
    // quotes. The line a,"b,""c""", gives the cells a, then b,"c", then an empty one.
    if (quoted && ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      cell += '"';
      ++i;
    } else if (ch == '"') {
      quoted = !quoted;
    } else if (ch == ',' && !quoted) {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += ch;
    }
  }
  cells.push_back(cell);
  return cells;
}

std::vector<uint8_t> readBytes(const std::string& path) { return readFileBytes(path); }

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // A failure here returns from this function only; the caller runs on with the test marked as
  // failed.
  ASSERT_TRUE(writeFileBytes(path, bytes)) << path;
}

}  // namespace irtemp::test
