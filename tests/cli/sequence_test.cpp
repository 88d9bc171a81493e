// Sequences in the tool: --all-frames on stats, spot and export measures
// each frame of a 3-frame file exactly as a file of that frame alone (each
// with its own parameter block), with the options given applied to every
// frame; make_sample --frames writes a scene that changes.

#include <filesystem>
#include <set>
#include <sstream>

#include <irtemp/irtemp.hpp>

#include "cli_fixture.h"
#include "irtemp_cli/reporting.h"
#include "png_reader.h"
#include "sample_scene.h"

namespace irtemp::test {
namespace {

namespace fs = std::filesystem;

class CliSequence : public CliTest {
 public:
  static constexpr int FRAMES = 3;

  // Three frames of the sample's camera: the scene a little warmer in each,
  // the shutter temperature drifting, and frame 2 recorded with an
  // emissivity of its own.
  static void SetUpTestSuite() {
    CliTest::SetUpTestSuite();
    Result<NewRadiometricFile> made = irtemp_sample::sampleFile(fakeJpeg(800));
    ASSERT_TRUE(made.ok());
    NewRadiometricFile sequence = *made;
    const float shutters[FRAMES] = {28.0f, 28.4f, 27.7f};
    sequence.frames[0].shutterTemperature = shutters[0];
    for (int k = 1; k < FRAMES; ++k) {
      NewFrame f = sequence.frames[0];
      f.shutterTemperature = shutters[k];
      for (uint16_t& ad : f.ad) ad = static_cast<uint16_t>(ad + 300 * k);
      if (k == 2) f.parameters.emissivity = 0.9f;
      sequence.frames.push_back(f);
    }
    ASSERT_FALSE(writeRadiometricFile(sequencePath(), sequence));
    for (int k = 0; k < FRAMES; ++k) {
      NewRadiometricFile one = sequence;
      one.frames = {sequence.frames[static_cast<size_t>(k)]};
      ASSERT_FALSE(writeRadiometricFile(framePath(k), one));
    }
  }

 protected:
  static std::string sequencePath() { return path("three.irt"); }
  // Frame k as a file of its own.
  static std::string framePath(int k) { return path("frame" + std::to_string(k) + ".irt"); }
  // Three frames of the sample whose offset, 100.1, the calculator refuses,
  // written as name; "" when it cannot be written.
  static std::string refusedOffsetFrames(const std::string& name) {
    Result<NewRadiometricFile> made = irtemp_sample::sampleFile(fakeJpeg(800));
    if (!made.ok()) return "";
    NewRadiometricFile refused = *made;
    refused.frames[0].parameters.offset = 100.1f;
    refused.frames.push_back(refused.frames[0]);
    refused.frames.push_back(refused.frames[0]);
    const std::string file = path(name);
    return writeRadiometricFile(file, refused) ? "" : file;
  }
};

TEST_F(CliSequence, StatsOfEveryFrameAreThoseOfEachFrameAlone) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"--emissivity", "0.5", "--percentiles", "5,95"},
        std::vector<std::string>{"--rect", "90,92,20,20", "--ellipse", "62,30,12,15"}}) {
    SCOPED_TRACE(options.empty() ? "" : options[0]);
    std::vector<std::string> args = {"stats", sequencePath(), "--all-frames", "--json"};
    args.insert(args.end(), options.begin(), options.end());
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json frames = parseJson(run.out);
    ASSERT_TRUE(frames.is_array());
    ASSERT_EQ(frames.size(), static_cast<size_t>(FRAMES));
    for (int k = 0; k < FRAMES; ++k) {
      nlohmann::json frame = frames[static_cast<size_t>(k)];
      EXPECT_EQ(frame.at("frame"), k);
      frame.erase("frame");
      std::vector<std::string> alone = {"stats", framePath(k), "--json"};
      alone.insert(alone.end(), options.begin(), options.end());
      EXPECT_EQ(frame, parseJson(runTool(alone).out)) << k;
      // --frame K gives the same.
      std::vector<std::string> one = {"stats", sequencePath(), "--frame", std::to_string(k), "--json"};
      one.insert(one.end(), options.begin(), options.end());
      EXPECT_EQ(frame, parseJson(runTool(one).out)) << k;
    }
    EXPECT_NE(frames[0], frames[1]);
  }
}

// info counts the frames; without --frame a command takes frame 0, and
// --frame K frame K alone; a frame beyond the last is refused.
TEST_F(CliSequence, FrameChoosesOneFrameAndInfoCountsThem) {
  EXPECT_EQ(parseJson(runTool({"info", sequencePath(), "--json"}).out).at("frame_count").get<int>(), FRAMES);
  const ToolRun info = runTool({"info", sequencePath()});
  EXPECT_NE(info.out.find("frames            3\n"), std::string::npos) << info.out;
  const nlohmann::json first = parseJson(runTool({"stats", sequencePath(), "--json"}).out);
  EXPECT_EQ(parseJson(runTool({"stats", sequencePath(), "--frame", "0", "--json"}).out), first);
  EXPECT_NE(parseJson(runTool({"stats", sequencePath(), "--frame", "1", "--json"}).out), first);
  EXPECT_EQ(parseJson(runTool({"spot", sequencePath(), "80", "60", "--frame", "2", "--json"}).out),
            parseJson(runTool({"spot", framePath(2), "80", "60", "--json"}).out));
  const ToolRun outside = runTool({"stats", sequencePath(), "--frame", "3"});
  EXPECT_EQ(outside.exitCode, 2);
  EXPECT_EQ(outside.err, "irtemp: --frame 3: the file holds 3 frames (0 to 2)\n");
}

TEST_F(CliSequence, StatsRowsComeOnePerFrameInTextCsvAndTheSummary) {
  const nlohmann::json frames = parseJson(runTool({"stats", sequencePath(), "--all-frames", "--json"}).out);
  ASSERT_EQ(frames.size(), static_cast<size_t>(FRAMES));

  const ToolRun text = runTool({"stats", sequencePath(), "--all-frames"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  const std::vector<std::string> rows = linesOf(text.out);
  ASSERT_EQ(rows.size(), 1u + FRAMES) << text.out;
  EXPECT_EQ(rows[0].substr(0, rows[0].find("  ")), "frame");
  for (int k = 0; k < FRAMES; ++k) {
    std::istringstream row(rows[1 + k]);
    std::string frame, measured, leftOut, min, max;
    row >> frame >> measured >> leftOut >> min >> max;
    EXPECT_EQ(frame, std::to_string(k));
    EXPECT_EQ(measured, std::to_string(frames[k].at("measured").get<int>()));
    EXPECT_EQ(max, cli::formatFloat(frames[k].at("max").at("temperature").get<float>()));
  }

  const ToolRun csv = runTool({"stats", sequencePath(), "--all-frames", "--csv", "--above", "30"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const std::vector<std::string> lines = linesOf(csv.out);
  ASSERT_EQ(lines.size(), 1u + FRAMES) << csv.out;
  EXPECT_EQ(lines[0], "frame,measured,left_out,min,max,mean,stddev,above_30,above_30_share");
  for (int k = 0; k < FRAMES; ++k) {
    const std::vector<std::string> cells = csvCells(lines[1 + k]);
    ASSERT_EQ(cells.size(), 9u);
    EXPECT_EQ(cells[0], std::to_string(k));
    EXPECT_EQ(std::strtod(cells[5].c_str(), nullptr), frames[k].at("mean").get<double>());
  }

  // The summary: a row per frame after the file and its status; a file of
  // one frame has one.
  const std::string table = path("frames-summary.csv");
  ASSERT_EQ(runTool({"stats", sequencePath(), scene(), "--all-frames", "--summary", table}).exitCode, 0);
  const std::vector<uint8_t> bytes = readBytes(table);
  const std::vector<std::string> s = linesOf(std::string(bytes.begin(), bytes.end()));
  ASSERT_EQ(s.size(), 1u + FRAMES + 1u);
  EXPECT_EQ(s[0].rfind("file,status,frame,measured,left_out,min,max,mean,stddev,unit,emissivity,", 0), 0u) << s[0];
  for (int k = 0; k < FRAMES; ++k) {
    const std::vector<std::string> cells = csvCells(s[1 + k]);
    EXPECT_EQ(cells[0], sequencePath());
    EXPECT_EQ(cells[1], "ok");
    EXPECT_EQ(cells[2], std::to_string(k));
    EXPECT_EQ(std::strtod(cells[7].c_str(), nullptr), frames[k].at("mean").get<double>());
    // The emissivity in use: frame 2's own.
    EXPECT_EQ(cells[10], k == 2 ? "0.9" : "0.95");
  }
  EXPECT_EQ(csvCells(s[4])[0], scene());
  EXPECT_EQ(csvCells(s[4])[2], "0");
}

TEST_F(CliSequence, SpotOfEveryFrameIsATimeSeries) {
  const ToolRun csv = runTool({"spot", sequencePath(), "100", "101", "--all-frames", "--csv"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const std::vector<std::string> lines = linesOf(csv.out);
  ASSERT_EQ(lines.size(), 1u + FRAMES) << csv.out;
  EXPECT_EQ(lines[0], "frame,temperature,outcome");
  for (int k = 0; k < FRAMES; ++k) {
    ReferenceFile ref(framePath(k));
    const float expected = ref.spotTemp(ref.adFrame()[101 * COLUMNS + 100]);
    EXPECT_EQ(lines[1 + k], std::to_string(k) + "," + cli::formatFloat(expected) + ",measured");
  }
  // An AD value that the shutter's shift takes below every frame's curve:
  // no number, the outcome says why.
  const ToolRun below = runTool({"spot", sequencePath(), "--ad", "26000", "--all-frames", "--csv"});
  const std::vector<std::string> belowLines = linesOf(below.out);
  ASSERT_EQ(belowLines.size(), 1u + FRAMES) << below.out;
  for (int k = 0; k < FRAMES; ++k) {
    ASSERT_EQ(ReferenceFile(framePath(k)).outcome(26000), "below the curve");
    EXPECT_EQ(belowLines[1 + k], std::to_string(k) + ",,below the curve");
  }

  const nlohmann::json j =
      parseJson(runTool({"spot", sequencePath(), "10", "60", "--all-frames", "--json", "--emissivity", "0.8"}).out);
  ASSERT_EQ(j.size(), static_cast<size_t>(FRAMES));
  for (int k = 0; k < FRAMES; ++k) {
    EXPECT_EQ(j[k].at("frame"), k);
    EXPECT_EQ(j[k], [&] {
      nlohmann::json alone =
          parseJson(runTool({"spot", framePath(k), "10", "60", "--json", "--emissivity", "0.8"}).out);
      alone["frame"] = k;
      return alone;
    }());
  }
  const ToolRun text = runTool({"spot", sequencePath(), "10", "60", "--all-frames"});
  EXPECT_EQ(linesOf(text.out).size(), 2u + FRAMES) << text.out;  // the pixel, the header, a row per frame
}

TEST_F(CliSequence, ExportOfEveryFrameWritesAFilePerFrame) {
  const std::string dir = path("frames-out");
  fs::remove_all(dir);
  const ToolRun run = runTool({"export", sequencePath(), "--all-frames", "-o", dir});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (int k = 0; k < FRAMES; ++k) {
    // TIFF by default; byte for byte the export of the frame alone.
    const std::string single = path("frame-alone.tiff");
    ASSERT_EQ(runTool({"export", framePath(k), "-o", single, "--force"}).exitCode, 0);
    EXPECT_EQ(readBytes(dir + "/three-000" + std::to_string(k) + ".tiff"), readBytes(single)) << k;
  }
  EXPECT_FALSE(fs::exists(dir + "/three-0003.tiff"));

  // A frame's output that exists: without --force no frame of the file is
  // written; --force replaces it.
  fs::remove_all(dir);
  fs::create_directories(dir);
  writeBytes(dir + "/three-0001.tiff", {'x'});
  const ToolRun again = runTool({"export", sequencePath(), "--all-frames", "-o", dir});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.err, "irtemp: " + dir + "/three-0001.tiff exists: --force replaces it\n");
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"three-0001.tiff"});
  EXPECT_EQ(readBytes(dir + "/three-0001.tiff"), std::vector<uint8_t>{'x'});
  ASSERT_EQ(runTool({"export", sequencePath(), "--all-frames", "-o", dir, "--force"}).exitCode, 0);
  EXPECT_NE(readBytes(dir + "/three-0001.tiff"), std::vector<uint8_t>{'x'});

  // CSV with the options given applied to every frame.
  const ToolRun csv =
      runTool({"export", sequencePath(), "--all-frames", "-o", dir, "--format", "csv", "--offset", "1.5"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  for (int k = 0; k < FRAMES; ++k) {
    const std::string single = path("frame-alone.csv");
    ASSERT_EQ(runTool({"export", framePath(k), "-o", single, "--offset", "1.5", "--force"}).exitCode, 0);
    EXPECT_EQ(readBytes(dir + "/three-000" + std::to_string(k) + ".csv"), readBytes(single)) << k;
  }
}

TEST_F(CliSequence, PicturesOfEveryFrameShareOneScale) {
  // The scale spans the lowest 1st and the highest 99th percentile of the
  // frames: each frame's picture is the frame alone with that range given.
  const nlohmann::json p =
      parseJson(runTool({"stats", sequencePath(), "--all-frames", "--json", "--percentiles", "1,99"}).out);
  float low = 0, high = 0;
  for (int k = 0; k < FRAMES; ++k) {
    const float l = static_cast<float>(p[k].at("percentiles")[0].at("temperature").get<double>());
    const float h = static_cast<float>(p[k].at("percentiles")[1].at("temperature").get<double>());
    low = k == 0 ? l : std::min(low, l);
    high = k == 0 ? h : std::max(high, h);
  }
  const std::string dir = path("frames-png");
  fs::remove_all(dir);
  ASSERT_EQ(runTool({"export", sequencePath(), "--all-frames", "-o", dir, "--format", "png", "--scale", "1"}).exitCode,
            0);
  const std::string range = cli::formatFloat(low) + ":" + cli::formatFloat(high);
  for (int k = 0; k < FRAMES; ++k) {
    const std::string single = path("frame-alone.png");
    ASSERT_EQ(runTool({"export", framePath(k), "-o", single, "--scale", "1", "--range", range, "--force"}).exitCode, 0);
    const DecodedPng all = decodePng(dir + "/three-000" + std::to_string(k) + ".png");
    const DecodedPng alone = decodePng(single);
    for (int y = 0; y < ROWS; ++y) {
      for (int x = 0; x < COLUMNS; ++x) ASSERT_EQ(all.at(x, y), alone.at(x, y)) << k << ": " << x << ", " << y;
    }
  }
}

TEST_F(CliSequence, TraceLinesAndWarningsComeInFrameOrderHoweverManyThreads) {
  // The trace: the lines of opening, then each frame's, in order, as one
  // thread gives them.
  const ToolRun one = runTool({"stats", sequencePath(), "--all-frames", "--trace", "--jobs", "1"});
  ASSERT_EQ(one.exitCode, 0) << one.err;
  EXPECT_NE(one.err.find("data success"), std::string::npos) << one.err;
  for (const char* jobs : {"3", "8"}) {
    const ToolRun many = runTool({"stats", sequencePath(), "--all-frames", "--trace", "--jobs", jobs});
    EXPECT_EQ(many.err, one.err) << jobs;
    EXPECT_EQ(many.out, one.out) << jobs;
  }
  // Frames whose offset the calculator refuses: the warning once, not once
  // per frame.
  const std::string file = refusedOffsetFrames("refused-frames.irt");
  ASSERT_FALSE(file.empty());
  const ToolRun warned = runTool({"stats", file, "--all-frames", "--csv"});
  ASSERT_EQ(warned.exitCode, 0) << warned.err;
  EXPECT_EQ(linesOf(warned.err).size(), 1u) << warned.err;
  EXPECT_EQ(warned.err.rfind("irtemp: warning: the calculator refused the file's emissivity 0.95, distance 2 and "
                             "offset 100.1",
                             0),
            0u)
      << warned.err;
  EXPECT_EQ(linesOf(warned.out).size(), 4u);
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The pictures of every frame share a scale that takes a look at every
// frame first; their trace lines and warnings still come once per frame, as
// those of any other export.
TEST_F(CliSequence, PicturesOfEveryFrameTellTheirTraceAndWarningsOnce) {
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    const std::string tiffDir = path("traced-tiff");
    const std::string pngDir = path("traced-png");
    fs::remove_all(tiffDir);
    fs::remove_all(pngDir);
    const ToolRun tiff = runTool({"--trace", "export", sequencePath(), "--all-frames", "-o", tiffDir, "--format",
                                  "tiff", "--jobs", jobs});
    ASSERT_EQ(tiff.exitCode, 0) << tiff.err;
    const ToolRun png = runTool({"--trace", "export", sequencePath(), "--all-frames", "-o", pngDir, "--format",
                                 "png", "--scale", "1", "--jobs", jobs});
    ASSERT_EQ(png.exitCode, 0) << png.err;
    // The lines of opening, then those of each frame.
    EXPECT_EQ(occurrences(png.err, "data success"), 1u + FRAMES) << png.err;
    EXPECT_EQ(png.err, tiff.err);
    EXPECT_EQ(linesOf(png.err).size(), linesOf(tiff.err).size());
  }

  // A warning of every frame: once.
  const std::string file = refusedOffsetFrames("refused-pictures.irt");
  ASSERT_FALSE(file.empty());
  const std::string dir = path("refused-png");
  fs::remove_all(dir);
  const ToolRun warned = runTool({"export", file, "--all-frames", "-o", dir, "--format", "png", "--scale", "1"});
  ASSERT_EQ(warned.exitCode, 0) << warned.err;
  EXPECT_EQ(linesOf(warned.err).size(), 1u) << warned.err;
  EXPECT_EQ(warned.err.rfind("irtemp: warning: the calculator refused the file's emissivity 0.95, distance 2 and "
                             "offset 100.1",
                             0),
            0u)
      << warned.err;
}

// saveas with measurement options writes them into every frame of a
// sequence; the values not given stay each frame's own (frame 2 keeps its
// emissivity when only the distance is given), and each frame of the copy
// measures as the original's frame does under those options.
TEST_F(CliSequence, SaveasWritesTheParametersIntoEveryFrame) {
  for (const std::vector<std::string>& options : {std::vector<std::string>{"--distance", "5"},
                                                  std::vector<std::string>{"--emissivity", "0.8", "--ambient", "31"}}) {
    SCOPED_TRACE(options[0]);
    const std::string copy = path("three-copy.irt");
    std::vector<std::string> args = {"saveas", sequencePath(), copy, "--force"};
    args.insert(args.end(), options.begin(), options.end());
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("in each of the 3 frames"), std::string::npos) << run.out;
    Result<RadiometricFile> original = RadiometricFile::open(sequencePath());
    Result<RadiometricFile> saved = RadiometricFile::open(copy);
    ASSERT_TRUE(original.ok() && saved.ok());
    ASSERT_EQ(saved->frameCount(), FRAMES);
    for (int k = 0; k < FRAMES; ++k) {
      Parameters expected = original->frame(k)->storedParameters();
      if (options[0] == "--distance") {
        expected.distance = 5.0f;
      } else {
        expected.emissivity = 0.8f;
        expected.ambient = 31.0f;
      }
      EXPECT_EQ(saved->frame(k)->storedParameters(), expected) << "frame " << k;
      std::vector<std::string> measured = {"stats", sequencePath(), "--frame", std::to_string(k), "--json"};
      measured.insert(measured.end(), options.begin(), options.end());
      EXPECT_EQ(parseJson(runTool({"stats", copy, "--frame", std::to_string(k), "--json"}).out),
                parseJson(runTool(measured).out))
          << "frame " << k;
    }
  }
  // A value no frame's block can hold is refused before anything is written.
  const ToolRun refused = runTool({"saveas", sequencePath(), path("three-refused.irt"), "--emissivity", "0.805"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("frame 0: emissivity 0.805 cannot be stored"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(path("three-refused.irt")));
}

TEST_F(CliSequence, MakeSampleWritesAChangingScene) {
  const std::string file = path("made-sequence.jpg");
  const ToolRun made = runProgram({MAKE_SAMPLE_PATH, "--frames", "5", file});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  EXPECT_EQ(parseJson(runTool({"info", file, "--json"}).out).at("frame_count"), 5);
  // The soldering tip heats up to the middle frame and cools down again.
  const nlohmann::json tip = parseJson(runTool({"spot", file, "100", "101", "--all-frames", "--json"}).out);
  ASSERT_EQ(tip.size(), 5u);
  std::vector<float> t;
  for (const nlohmann::json& f : tip) t.push_back(f.at("temperature").get<float>());
  EXPECT_LT(t[0], t[1]);
  EXPECT_LT(t[1], t[2]);
  EXPECT_GT(t[2], t[3]);
  EXPECT_GT(t[3], t[4]);
  EXPECT_GT(t[2], t[0] + 30.0f);
  // The wall stays put while the shutter drifts: other AD values, the same
  // temperature within the AD step.
  const nlohmann::json wall = parseJson(runTool({"spot", file, "10", "60", "--all-frames", "--json"}).out);
  std::set<int> ads;
  for (const nlohmann::json& f : wall) {
    ads.insert(f.at("ad").get<int>());
    EXPECT_NEAR(f.at("temperature").get<float>(), wall[0].at("temperature").get<float>(), 0.1f);
  }
  EXPECT_GT(ads.size(), 1u);
  // One frame is the sample itself.
  const std::string one = path("made-one.jpg");
  const std::string plain = path("made-plain.jpg");
  ASSERT_EQ(runProgram({MAKE_SAMPLE_PATH, "--frames", "1", one}).exitCode, 0);
  ASSERT_EQ(runProgram({MAKE_SAMPLE_PATH, plain}).exitCode, 0);
  EXPECT_EQ(readBytes(one), readBytes(plain));
  const ToolRun bad = runProgram({MAKE_SAMPLE_PATH, "--frames", "0", path("made-none.jpg")});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_FALSE(fs::exists(path("made-none.jpg")));
}

}  // namespace
}  // namespace irtemp::test
