// Every file the tool writes follows one rule: an existing file is replaced
// only with --force (without it: exit 1, a line naming the file and the
// option, nothing written); "-" and /dev/stdout are standard output; and a
// standard output that cannot be written is an error, whatever the command.

#include <irtemp/irtemp.hpp>

#include <filesystem>

#include "cli_fixture.h"

namespace irtemp::test {
namespace {

namespace fs = std::filesystem;

class CliOutputRule : public CliTest {
 protected:
  static std::vector<std::string> substituted(const std::vector<std::string>& args, const std::string& out) {
    std::vector<std::string> result;
    for (const std::string& a : args) {
      result.push_back(a == "{out}" ? out : a == "{scene}" ? scene() : a == "{blocks}" ? sceneWithBlocks() : a);
    }
    return result;
  }
};

// One writer of each command; {out} is the file it writes.
struct WriterCase {
  const char* name;
  std::vector<std::string> args;
  const char* out;  // the name of {out} in the test directory
};

// {blocks} holds user data, so that info --user-data has some to write.
const WriterCase WRITERS[] = {
    {"saveas", {"saveas", "{blocks}", "{out}"}, "copy.jpg"},
    {"saveasWithANote", {"saveas", "{blocks}", "{out}", "--note", "roof, north side"}, "noted.jpg"},
    {"exportCsv", {"export", "{scene}", "-o", "{out}"}, "t.csv"},
    {"exportTiff", {"export", "{scene}", "-o", "{out}"}, "t.tiff"},
    {"exportPng", {"export", "{scene}", "-o", "{out}"}, "t.png"},
    {"statsSummary", {"stats", "{scene}", "--summary", "{out}"}, "s.csv"},
    {"infoUserData", {"info", "{blocks}", "--user-data", "{out}"}, "u.bin"},
};


std::vector<std::string> plus(std::vector<std::string> args, const std::string& more) {
  args.push_back(more);
  return args;
}

TEST_F(CliOutputRule, AnExistingFileIsReplacedOnlyWithForce) {
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  for (const WriterCase& c : WRITERS) {
    SCOPED_TRACE(c.name);
    const std::string out = path(c.out);
    writeBytes(out, old);
    const std::vector<std::string> before = namesIn(dir());
    const ToolRun kept = runTool(substituted(c.args, out));
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_EQ(kept.err, "irtemp: " + out + " exists: --force replaces it\n");
    EXPECT_EQ(kept.out, "");
    EXPECT_EQ(readBytes(out), old);
    EXPECT_EQ(namesIn(dir()), before);

    const ToolRun forced = runTool(plus(substituted(c.args, out), "--force"));
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_NE(readBytes(out), old);
    // A file that is not there yet needs no --force.
    fs::remove(out);
    EXPECT_EQ(runTool(substituted(c.args, out)).exitCode, 0);
    EXPECT_TRUE(fs::exists(out));
    fs::remove(out);
  }
}

TEST_F(CliOutputRule, AnExportOfManyFilesWritesNoneWhenOneOutputExists) {
  const std::string outDir = path("many-out");
  fs::create_directories(outDir);
  writeBytes(outDir + "/scene.csv", {'o', 'l', 'd'});
  const ToolRun kept = runTool({"export", scene(), sample(), "-o", outDir, "--format", "csv"});
  EXPECT_EQ(kept.exitCode, 1);
  EXPECT_EQ(kept.err, "irtemp: " + outDir + "/scene.csv exists: --force replaces it\n");
  EXPECT_EQ(namesIn(outDir), std::vector<std::string>{"scene.csv"});
  EXPECT_EQ(readBytes(outDir + "/scene.csv"), (std::vector<uint8_t>{'o', 'l', 'd'}));

  const ToolRun forced = runTool({"export", scene(), sample(), "-o", outDir, "--format", "csv", "--force"});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_EQ(namesIn(outDir), (std::vector<std::string>{"sample.csv", "scene.csv"}));
  EXPECT_EQ(forced.err, "");
}

// "-" and /dev/stdout: the bytes that the file would hold, on standard
// output and nowhere else; what the command would print besides goes to
// standard error or is left out, so that standard output holds the file
// alone.
TEST_F(CliOutputRule, StandardOutputTakesTheBytesOfTheFile) {
  for (const WriterCase& c : WRITERS) {
    if (std::string(c.name).rfind("export", 0) == 0) continue;  // -o - wants --format: below
    SCOPED_TRACE(c.name);
    const std::string out = path(std::string("std-") + c.out);
    ASSERT_EQ(runTool(substituted(c.args, out)).exitCode, 0);
    const std::vector<uint8_t> file = readBytes(out);
    fs::remove(out);
    for (const char* target : {"-", "/dev/stdout"}) {
      SCOPED_TRACE(target);
      const std::vector<std::string> before = namesIn(dir());
      const ToolRun run = runTool(substituted(c.args, target));
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(std::vector<uint8_t>(run.out.begin(), run.out.end()), file);
      EXPECT_EQ(namesIn(dir()), before);
    }
  }
  const ToolRun csv = runTool({"export", scene(), "-o", path("std-t.csv")});
  ASSERT_EQ(csv.exitCode, 0);
  for (const char* target : {"-", "/dev/stdout"}) {
    const ToolRun run = runTool({"export", scene(), "-o", target, "--format", "csv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(std::vector<uint8_t>(run.out.begin(), run.out.end()), readBytes(path("std-t.csv"))) << target;
  }
}

// A device is written in place, and nothing is replaced there.
TEST_F(CliOutputRule, ADeviceIsWrittenWithoutForce) {
  for (const WriterCase& c : WRITERS) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = substituted(c.args, "/dev/null");
    if (args.front() == "export") args.insert(args.end(), {"--format", fs::path(c.out).extension().string().substr(1)});
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
}

TEST_F(CliOutputRule, TheNoteIsTheCopysUserData) {
  const std::string note = "roof, north side \u2713";
  const std::string out = path("note-copy.jpg");
  const ToolRun run = runTool({"saveas", scene(), out, "--note", note});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "wrote " + out + ": picture 1000 bytes (kept), user data " + std::to_string(note.size()) +
                         " bytes\n");
  const Result<RadiometricFile> copy = RadiometricFile::open(out);
  ASSERT_TRUE(copy.ok()) << copy.error().message;
  EXPECT_EQ(copy->userData(), std::vector<uint8_t>(note.begin(), note.end()));
}

TEST_F(CliOutputRule, HelpSaysWhatEachCommandChanges) {
  // saveas: first what it keeps, then the options that change the copy.
  const ToolRun saveas = runTool({"saveas", "--help"});
  ASSERT_EQ(saveas.exitCode, 0);
  const size_t unchanged = saveas.out.find("the measurement data");
  ASSERT_NE(unchanged, std::string::npos) << saveas.out;
  EXPECT_EQ(saveas.out.find("copied unchanged"), saveas.out.find("copied unchanged", unchanged));
  EXPECT_LT(unchanged, saveas.out.find("--note"));
  EXPECT_LT(unchanged, saveas.out.find("OPTIONS"));
  for (const char* command : {"info", "stats", "export"}) {
    const ToolRun help = runTool({command, "--help"});
    ASSERT_EQ(help.exitCode, 0);
    const bool saysUnchanged = help.out.find("changes nothing") != std::string::npos ||
                               help.out.find("Changes no file") != std::string::npos ||
                               help.out.find("are not changed") != std::string::npos;
    EXPECT_TRUE(saysUnchanged) << command << ": " << help.out;
  }
}

struct FailingCase {
  const char* name;
  std::vector<std::string> args;
};

// Each command's way of writing to standard output.
const FailingCase STANDARD_OUTPUTS[] = {
    {"info", {"info", "{scene}"}},
    {"infoJson", {"info", "{scene}", "{blocks}", "--json"}},
    {"spot", {"spot", "{scene}", "80", "60"}},
    {"stats", {"stats", "{scene}", "--json"}},
    {"statsCsv", {"stats", "{scene}", "--csv", "--all-frames"}},
    {"profile", {"profile", "{scene}", "0,0", "159,119"}},
    {"export", {"export", "{scene}", "-o", "-", "--format", "tiff"}},
    {"saveas", {"saveas", "{scene}", "-"}},
    {"userData", {"info", "{blocks}", "--user-data", "-"}},
    {"summary", {"stats", "{scene}", "--summary", "-"}},
    {"help", {"stats", "--help"}},
};

TEST_F(CliOutputRule, AStandardOutputThatCannotBeWrittenIsAnError) {
  for (const FailingCase& c : STANDARD_OUTPUTS) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> args = substituted(c.args, "");
    const std::pair<FailingOutput, const char*> outputs[] = {{FailingOutput::Full, "No space left on device"},
                                                             {FailingOutput::Closed, "Bad file descriptor"}};
    for (const auto& [output, reason] : outputs) {
      const ToolRun run = runToolWithFailingOutput(args, output);
      EXPECT_EQ(run.exitCode, 1) << reason;
      // One line, which may name the option whose file it was.
      ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
      EXPECT_NE(run.err.find("cannot write standard output: " + std::string(reason) + "\n"), std::string::npos)
          << run.err;
    }
  }
}

// The summary follows --unit in every temperature column: the figures and
// the ambient and reflected temperatures; the offset, a difference, too.
TEST_F(CliOutputRule, TheSummaryGivesEveryTemperatureInTheUnit) {
  const auto table = [&](const char* unit) {
    const std::string out = path(std::string("unit-") + unit + ".csv");
    const ToolRun run = runTool({"stats", scene(), "--unit", unit, "--summary", out, "--offset", "2", "--force"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<uint8_t> bytes = readBytes(out);
    const std::vector<std::string> lines = linesOf(std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(lines.size(), 2u);
    std::map<std::string, std::string> row;
    const std::vector<std::string> header = csvCells(lines.at(0));
    const std::vector<std::string> cells = csvCells(lines.at(1));
    for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
    return row;
  };
  std::map<std::string, std::string> c = table("C");
  std::map<std::string, std::string> f = table("F");
  EXPECT_EQ(c.count("std"), 0u);
  ASSERT_EQ(f.at("unit"), "F");
  // Floats converted in double, then held as floats again.
  const auto fahrenheit = [](const std::string& celsius) {
    return static_cast<float>(static_cast<double>(std::stof(celsius)) * 9.0 / 5.0 + 32.0);
  };
  for (const char* column : {"min", "max", "ambient", "reflected"}) {
    EXPECT_EQ(std::stof(f.at(column)), fahrenheit(c.at(column))) << column;
  }
  EXPECT_EQ(std::stof(f.at("offset")), static_cast<float>(static_cast<double>(std::stof(c.at("offset"))) * 9.0 / 5.0));
  EXPECT_EQ(std::stod(f.at("stddev")), std::stod(c.at("stddev")) * 9.0 / 5.0);
  for (const char* column : {"emissivity", "distance", "humidity"}) EXPECT_EQ(f.at(column), c.at(column)) << column;
}

}  // namespace
}  // namespace irtemp::test
