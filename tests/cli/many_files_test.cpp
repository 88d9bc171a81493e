// Many files at once: directories and their pictures, reports in the order
// of the inputs whatever the number of threads, JSON arrays, the summary
// table, failures that leave the others alone, exports into a directory,
// the progress bar and Ctrl-C.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "cli_fixture.h"
#include "png_reader.h"

namespace irtemp::test {
namespace {

namespace fs = std::filesystem;

class CliManyFiles : public CliTest {
 protected:
  // A directory of its own for the test, holding copies of the test files.
  std::string makeDir(const std::string& name) {
    const std::string d = path(name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }
  static void copy(const std::string& from, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  }
};

std::vector<std::string> filesOf(const nlohmann::json& array) {
  std::vector<std::string> files;
  for (const nlohmann::json& j : array) files.push_back(j.at("file").get<std::string>());
  return files;
}

TEST_F(CliManyFiles, ReportsComeInInputOrderWhateverTheNumberOfThreads) {
  // Scene and sample by turns, so that neighbours differ.
  const std::string d = makeDir("ordered");
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "p%03d.jpg", i);
    copy(i % 3 == 0 ? sample() : scene(), d + "/" + name);
    expected.push_back(d + "/" + name);
  }
  nlohmann::json one[2] = {parseJson(runTool({"stats", scene(), "--json"}).out),
                           parseJson(runTool({"stats", sample(), "--json"}).out)};
  for (const char* jobs : {"1", "3", "16"}) {
    SCOPED_TRACE(jobs);
    const ToolRun run = runTool({"stats", d, "--json", "--jobs", jobs});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const nlohmann::json all = parseJson(run.out);
    ASSERT_TRUE(all.is_array());
    EXPECT_EQ(filesOf(all), expected);
    for (size_t i = 0; i < all.size(); ++i) {
      nlohmann::json j = all[i];
      j.erase("file");
      EXPECT_EQ(j, one[i % 3 == 0 ? 1 : 0]) << i;
    }
    // The text reports in the same order, a blank line between two, each
    // naming its file first.
    const ToolRun text = runTool({"stats", d, "--jobs", jobs});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    std::vector<std::string> named;
    for (const std::string& line : linesOf(text.out)) {
      if (line.rfind("file ", 0) == 0) named.push_back(line.substr(line.find_last_of(' ') + 1));
    }
    EXPECT_EQ(named, expected);
    EXPECT_NE(text.out.find("\n\nfile "), std::string::npos);
  }
}

TEST_F(CliManyFiles, DirectoriesGiveTheirPicturesSortedByNameAndSubdirectoriesWithR) {
  const std::string d = makeDir("tree");
  for (const char* name : {"b.JPG", "a.jpeg", "C.Jpg", "notes.txt", "scene.irt", "sub/d.jpg", "sub/deeper/e.jpeg",
                           "zz/f.jpg"}) {
    copy(scene(), d + "/" + name);
  }
  fs::create_directory_symlink(d + "/sub", d + "/link");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> files;  // below d
  };
  const Case cases[] = {
      {{d}, {"C.Jpg", "a.jpeg", "b.JPG"}},
      {{"-r", d}, {"C.Jpg", "a.jpeg", "b.JPG", "sub/d.jpg", "sub/deeper/e.jpeg", "zz/f.jpg"}},
      // A file given is taken whatever its name, in the order given.
      {{d + "/scene.irt", d + "/sub"}, {"scene.irt", "sub/d.jpg"}},
      {{d + "/sub/", d + "/notes.txt"}, {"sub/d.jpg", "notes.txt"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"info", "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolRun run = runTool(args);
    std::vector<std::string> expected;
    for (const std::string& f : c.files) expected.push_back(d + "/" + f);
    const nlohmann::json all = parseJson(run.out);
    ASSERT_TRUE(all.is_array()) << run.out;
    std::vector<std::string> got = filesOf(all);
    // The paths found below a directory are the directory as given joined
    // with the path below it.
    for (std::string& g : got) {
      for (size_t at; (at = g.find("//")) != std::string::npos;) g.erase(at, 1);
    }
    EXPECT_EQ(got, expected) << run.err;
  }
  // One directory holding one picture is still a list.
  EXPECT_TRUE(parseJson(runTool({"stats", "--json", d + "/zz"}).out).is_array());
  // A directory beside others that holds none is a warning.
  const ToolRun mixed = runTool({"stats", emptyDir(), d + "/zz"});
  EXPECT_EQ(mixed.exitCode, 0);
  EXPECT_EQ(mixed.err,
            "irtemp: warning: " + emptyDir() + " holds no .jpg or .jpeg file (-r looks into its subdirectories)\n");
}

TEST_F(CliManyFiles, AFileThatCannotBeUsedIsNamedAndTheOthersGoOn) {
  const std::vector<std::string> inputs = {scene(), plainJpeg(), path("missing.jpg"), sample(), damagedScene()};
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    std::vector<std::string> args = {"stats", "--jobs", jobs};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const ToolRun text = runTool(args);
    EXPECT_EQ(text.exitCode, 1);
    const std::vector<std::string> err = linesOf(text.err);
    ASSERT_EQ(err.size(), 4u) << text.err;
    EXPECT_EQ(err[0].rfind("irtemp: " + plainJpeg() + " is not a radiometric image file", 0), 0u) << err[0];
    EXPECT_EQ(err[1], "irtemp: cannot open " + path("missing.jpg") + ": No such file or directory");
    EXPECT_EQ(err[2].rfind("irtemp: " + damagedScene() + " is damaged", 0), 0u) << err[2];
    EXPECT_EQ(err[3], "irtemp: 3 of 5 files failed");
    // Two reports of nine lines (file, area, measured, left out, minimum,
    // maximum, mean, deviation, median) and the blank line between them.
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 2 * 9 + 1) << text.out;

    args.push_back("--json");
    const ToolRun json = runTool(args);
    EXPECT_EQ(json.exitCode, 1);
    const nlohmann::json all = parseJson(json.out);
    EXPECT_EQ(filesOf(all), inputs);
    EXPECT_TRUE(all[0].contains("measured"));
    EXPECT_EQ(all[1].at("error").get<std::string>().rfind(plainJpeg() + " is not a radiometric", 0), 0u);
    EXPECT_EQ(all[2].at("error").get<std::string>(), "cannot open " + path("missing.jpg") + ": No such file or directory");
    EXPECT_FALSE(all[2].contains("measured"));
  }
}

TEST_F(CliManyFiles, SummaryHasAHeaderAndOneRowPerFile) {
  const std::string table = path("summary.csv");
  const ToolRun run = runTool({"stats", scene(), plainJpeg(), sample(), "--summary", table, "--quiet"});
  EXPECT_EQ(run.exitCode, 1);
  const std::vector<uint8_t> bytes = readBytes(table);
  const std::vector<std::string> rows = linesOf(std::string(bytes.begin(), bytes.end()));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0],
            "file,status,measured,left_out,min,max,mean,stddev,unit,emissivity,ambient,humidity,reflected,distance,"
            "offset");
  // Each row holds what stats --json says of the file, and the parameters
  // in use.
  for (const auto& [row, file] : {std::make_pair(1, scene()), std::make_pair(3, sample())}) {
    const nlohmann::json j = parseJson(runTool({"stats", file, "--json"}).out);
    const std::vector<std::string> c = csvCells(rows[static_cast<size_t>(row)]);
    ASSERT_EQ(c.size(), 15u) << rows[static_cast<size_t>(row)];
    EXPECT_EQ(c[0], file);
    EXPECT_EQ(c[1], "ok");
    EXPECT_EQ(c[2], std::to_string(j.at("measured").get<int>()));
    EXPECT_EQ(std::stoul(c[3]), j.at("pixels").get<size_t>() - j.at("measured").get<size_t>());
    EXPECT_EQ(bitsOf(std::strtof(c[4].c_str(), nullptr)), bitsOf(j.at("min").at("temperature").get<float>()));
    EXPECT_EQ(bitsOf(std::strtof(c[5].c_str(), nullptr)), bitsOf(j.at("max").at("temperature").get<float>()));
    EXPECT_EQ(std::strtod(c[6].c_str(), nullptr), j.at("mean").get<double>());
    EXPECT_EQ(std::strtod(c[7].c_str(), nullptr), j.at("stddev").get<double>());
    EXPECT_EQ(c[8], "C");
    const nlohmann::json p = parseJson(runTool({"info", file, "--json"}).out).at("in_force");
    EXPECT_EQ(std::strtof(c[9].c_str(), nullptr), p.at("emissivity").get<float>());
    EXPECT_EQ(std::strtof(c[13].c_str(), nullptr), p.at("distance").get<float>());
    EXPECT_EQ(std::strtof(c[14].c_str(), nullptr), p.at("offset").get<float>());
  }
  const std::vector<std::string> failed = csvCells(rows[2]);
  EXPECT_EQ(failed[0], plainJpeg());
  EXPECT_EQ(failed[1].rfind(plainJpeg() + " is not a radiometric image file", 0), 0u) << rows[2];
  EXPECT_EQ(failed.size(), 15u);
  EXPECT_EQ(failed[2], "");

  // A rectangle adds its columns; the others stay the whole frame's.
  ASSERT_EQ(runTool({"stats", scene(), "--rect", "0,0,20,2", "--summary", table, "--unit", "K", "--force"}).exitCode, 0);
  const std::vector<uint8_t> regionBytes = readBytes(table);
  const std::vector<std::string> region = linesOf(std::string(regionBytes.begin(), regionBytes.end()));
  ASSERT_EQ(region.size(), 2u);
  EXPECT_EQ(region[0].substr(region[0].find(",offset")),
            ",offset,region1,region1_measured,region1_left_out,region1_min,region1_max,region1_mean,region1_stddev");
  const std::vector<std::string> c = csvCells(region[1]);
  EXPECT_EQ(c[2], "19185");
  EXPECT_EQ(c[8], "K");
  // The region's shape is quoted: it holds commas.
  EXPECT_NE(region[1].find(",\"rect 0,0,20,2\",25,15,"), std::string::npos) << region[1];
}

TEST_F(CliManyFiles, ExportIntoADirectoryReplacesWhatExistsOnlyWithForce) {
  const std::string in = makeDir("export-in");
  copy(scene(), in + "/one.jpg");
  copy(sample(), in + "/two.JPEG");
  copy(scene(), in + "/site/three.jpg");
  const std::string out = path("export-out");
  fs::remove_all(out);
  const ToolRun run = runTool({"export", "-r", in, "-o", out, "--format", "csv"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string single = path("single.csv");
  for (const auto& [input, output] : {std::make_pair(in + "/one.jpg", out + "/one.csv"),
                                      std::make_pair(in + "/two.JPEG", out + "/two.csv"),
                                      std::make_pair(in + "/site/three.jpg", out + "/site/three.csv")}) {
    ASSERT_EQ(runTool({"export", input, "-o", single, "--force"}).exitCode, 0);
    EXPECT_EQ(readBytes(output), readBytes(single)) << output;
  }
  // Again: outputs that exist end the command before anything is written;
  // the line names the first and counts the others.
  writeBytes(out + "/one.csv", {'x'});
  const ToolRun again = runTool({"export", "-r", in, "-o", out, "--format", "csv"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.err, "irtemp: " + out + "/one.csv exists (and 2 other outputs): --force replaces them\n");
  EXPECT_EQ(readBytes(out + "/one.csv"), std::vector<uint8_t>{'x'});
  const ToolRun forced = runTool({"export", "-r", in, "-o", out, "--format", "csv", "--force"});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_EQ(forced.err, "");
  EXPECT_EQ(readBytes(out + "/one.csv"), readBytes(out + "/site/three.csv"));

  // One file into a directory that exists.
  ASSERT_EQ(runTool({"export", in + "/one.jpg", "-o", out, "--format", "tiff"}).exitCode, 0);
  EXPECT_TRUE(fs::exists(out + "/one.tiff"));
}

TEST_F(CliManyFiles, ExportOfOneFileToStandardOutputIsTheFile) {
  for (const char* format : {"csv", "tiff", "png"}) {
    SCOPED_TRACE(format);
    const std::string file = path(std::string("to-file.") + format);
    ASSERT_EQ(runTool({"export", sample(), "-o", file}).exitCode, 0);
    const ToolRun run = runTool({"export", sample(), "-o", "-", "--format", format});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<uint8_t> bytes = readBytes(file);
    EXPECT_EQ(run.out, std::string(bytes.begin(), bytes.end()));
  }
}

TEST_F(CliManyFiles, TheProgressBarShowsOnATerminalForSeveralFilesAlone) {
  const std::string d = makeDir("progress");
  for (int i = 0; i < 30; ++i) copy(scene(), d + "/" + std::to_string(i) + ".jpg");
  const ToolRun shown = runToolOnTerminal({"stats", d, "--jobs", "2"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_NE(shown.err.find("/30 files"), std::string::npos) << shown.err;
  // The bar is taken off the screen at the end.
  EXPECT_EQ(shown.err.substr(shown.err.size() - 4), "\r\x1b[K");
  EXPECT_EQ(shown.out, runTool({"stats", d}).out);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"stats", d, "--quiet"},
                                               std::vector<std::string>{"stats", d + "/1.jpg"}}) {
    const ToolRun none = runToolOnTerminal(args);
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.err, "") << args[1];
  }
  // Piped: none.
  EXPECT_EQ(runTool({"stats", d}).err, "");
}

TEST_F(CliManyFiles, CtrlCStopsCleanlyKeepingTheFinishedOutputs) {
  // Enough large pictures that the run is still under way when the signal
  // comes: it is sent once the first output is there.
  const std::string in = makeDir("interrupt-in");
  constexpr int FILES = 300;
  for (int i = 0; i < FILES; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%03d.jpg", i);
    fs::create_symlink(sample(), in + "/" + name);
  }
  const std::string out = path("interrupt-out");
  fs::remove_all(out);
  StartedTool tool({"export", in, "-o", out, "--format", "png", "--scale", "16", "--jobs", "2"});
  ASSERT_GT(tool.pid(), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    if (fs::exists(out + "/000.png", ec)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(kill(tool.pid(), SIGINT), 0);
  const ToolRun run = tool.wait();
  EXPECT_EQ(run.exitCode, 130) << run.err;
  size_t written = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(out)) {
    // Every file there is a finished picture: no temporary, no half of one.
    EXPECT_EQ(e.path().extension(), ".png") << e.path();
    // decodePng fails the test on anything but a whole PNG.
    EXPECT_FALSE(decodePng(e.path().string()).rgb.empty()) << e.path();
    ++written;
  }
  EXPECT_GE(written, 1u);
  EXPECT_LT(written, static_cast<size_t>(FILES));
  EXPECT_EQ(run.err, "irtemp: interrupted: " + std::to_string(written) + " of " + std::to_string(FILES) +
                         " files done\n");
}

}  // namespace
}  // namespace irtemp::test
