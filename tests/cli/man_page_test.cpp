// irtemp(1), the manual page the build writes with `irtemp --man-page`:
// every command and every option that the program's help shows is on the
// page, and groff reads the page without a warning.

#include <regex>
#include <set>
#include <string>

#include "cli_fixture.h"

namespace irtemp::test {
namespace {

using ManPage = CliTest;

// The long options a help text names: "--json", "--user-data", ...
std::set<std::string> longOptions(const std::string& help) {
  std::set<std::string> options;
  const std::regex option("--[a-z][a-z0-9-]*");
  for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it) options.insert(it->str());
  return options;
}

// The long options that a part of the page lists as items (its .B lines),
// roff's minus signs read as hyphens.
std::set<std::string> listedOptions(const std::string& page) {
  std::string items;
  for (const std::string& line : linesOf(page)) {
    if (line.rfind(".B ", 0) == 0) items += std::regex_replace(line, std::regex("\\\\-"), "-") + "\n";
  }
  return longOptions(items);
}

// The part of the page about one command: from its .SS line to the next
// section.
std::string commandPart(const std::string& page, const std::string& command) {
  const size_t start = page.find(".SS " + command + "\n");
  if (start == std::string::npos) return "";
  const size_t end = page.find("\n.S", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST_F(ManPage, ListsEveryCommandAndOptionOfTheHelp) {
  const ToolRun page = runTool({"--man-page"});
  ASSERT_EQ(page.exitCode, 0) << page.err;
  EXPECT_EQ(page.out.rfind(".\\\"", 0), 0u);
  EXPECT_NE(page.out.find(".TH IRTEMP 1"), std::string::npos);
  for (const char* command : {"info", "spot", "stats", "profile", "export", "saveas", "report", "view"}) {
    SCOPED_TRACE(command);
    const std::string part = commandPart(page.out, command);
    ASSERT_NE(part, "");
    const ToolRun help = runTool({command, "--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err;
    const std::set<std::string> options = longOptions(help.out);
    EXPECT_GE(options.size(), 2u);
    const std::set<std::string> listed = listedOptions(part);
    for (const std::string& option : options) EXPECT_EQ(listed.count(option), 1u) << option;
  }
  // The program's own options; the commands' descriptions below them may
  // name options of a command.
  const ToolRun help = runTool({"--help"});
  const std::string own = help.out.substr(0, help.out.find("Subcommands:"));
  const std::set<std::string> listed = listedOptions(page.out.substr(0, page.out.find(".SH COMMANDS")));
  for (const std::string& option : longOptions(own)) EXPECT_EQ(listed.count(option), 1u) << option;
}

TEST_F(ManPage, GroffReadsItWithoutWarnings) {
  const ToolRun page = runTool({"--man-page"});
  ASSERT_EQ(page.exitCode, 0);
  const std::string file = path("irtemp.1");
  writeBytes(file, std::vector<uint8_t>(page.out.begin(), page.out.end()));
  const ToolRun groff = runProgram({"groff", "-man", "-ww", "-z", file});
  EXPECT_EQ(groff.exitCode, 0);
  EXPECT_EQ(groff.err, "");
}

}  // namespace
}  // namespace irtemp::test
