// irtemp: the command-line tool of the library. Measures radiometric image
// files and exports their object temperatures.

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <irtemp_version.h>

#include "irtemp_cli/command_line.h"
#include "irtemp_cli/man_page.h"
#include "irtemp_cli/output.h"
#include "irtemp_cli/suggestions.h"
#include "irtemp_cli/view_command.h"

namespace {

using namespace irtemp::cli;

const char* const COMMANDS = "info, spot, stats, profile, export, saveas, report or view";

// A standard stream that was closed is held by /dev/null opened for
// reading, so that no file the tool opens takes its number, and a write to
// a closed standard output fails (and is reported) instead of vanishing.
void holdClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

// The commands of the command line. The first word that is no option names
// the command; only that command registers its options (setting up all of
// them would cost a run of `irtemp stats FILE` a good part of its
// start-up). Without a known command every one is set up, for the help and
// the error message.
std::vector<std::unique_ptr<Command>> addCommands(CLI::App& app, const std::string& word) {
  using AddCommand = std::unique_ptr<Command> (*)(CLI::App&);
  const std::pair<const char*, AddCommand> ALL_COMMANDS[] = {{"info", addInfoCommand},
                                                              {"spot", addSpotCommand},
                                                              {"stats", addStatsCommand},
                                                              {"profile", addProfileCommand},
                                                              {"export", addExportCommand},
                                                              {"saveas", addSaveasCommand},
                                                              {"report", addReportCommand},
                                                              {"view", addViewCommand}};
  bool known = false;
  for (const auto& [name, add] : ALL_COMMANDS) known = known || word == name;
  std::vector<std::unique_ptr<Command>> commands;
  for (const auto& [name, add] : ALL_COMMANDS) {
    if (!known || word == name) commands.push_back(add(app));
  }
  return commands;
}

// The one line for a command line that CLI11 refused.
std::string parseErrorText(const CLI::App& app, const CLI::ParseError& e, const std::string& word) {
  if (app.get_subcommands().empty()) {
    if (word.empty()) return "give a command: " + std::string(COMMANDS) + " (irtemp --help tells more)";
    return "unknown command '" + word + "': give one of " + COMMANDS + " (irtemp --help tells more)";
  }
  const CLI::App& command = *app.get_subcommands().front();
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) return unexpectedArgumentsText(app, command, e.what());
  return e.what();
}

// The last word on standard output: what was written must have arrived.
int finished(int exitCode) {
  std::string error;
  if (standardOutputWritten(error)) return exitCode;
  std::cerr << "irtemp: cannot write standard output: " << error << '\n';
  return exitCode == EXIT_OK ? EXIT_FILE_ERROR : exitCode;
}

int runChosen(const std::vector<std::unique_ptr<Command>>& commands, const RunContext& context) {
  try {
    for (const std::unique_ptr<Command>& command : commands) {
      if (command->chosen()) return command->run(context);
    }
  } catch (const CliError& e) {
    std::cout.flush();
    std::cerr << "irtemp: " << e.what() << '\n';
    return e.exitCode();
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "irtemp: " << e.what() << '\n';
    return EXIT_FILE_ERROR;
  }
  return EXIT_USAGE_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
  holdClosedStandardStreams();
  captureStandardOutput();
  CLI::App app{"irtemp: measure the radiometric image files of the infrared camera", "irtemp"};
  app.require_subcommand(1);
  // --trace may also follow the subcommand.
  app.fallthrough();
  bool trace = false;
  app.add_flag("--trace", trace, "show the library's trace lines on standard error");
  app.set_version_flag("--version", IRTEMP_VERSION_STRING);
  app.footer("Exit codes: 0 done; 1 the file cannot be used or written; 2 the command line is wrong.\n");

  std::string word;
  for (int i = 1; i < argc && word.empty(); ++i) {
    if (argv[i][0] != '-') word = argv[i];
  }
  const std::vector<std::unique_ptr<Command>> commands = addCommands(app, word);
  // Not an option of the help: the build writes irtemp(1) with it.
  if (argc == 2 && std::strcmp(argv[1], "--man-page") == 0) {
    writeManPage(app, IRTEMP_VERSION_STRING, std::cout);
    return finished(EXIT_OK);
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version end the program successfully, with CLI11's output.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return finished(app.exit(e));
    std::cerr << "irtemp: " << parseErrorText(app, e, word) << '\n';
    return EXIT_USAGE_ERROR;
  }
  RunContext context;
  context.trace = trace;
  return finished(runChosen(commands, context));
}
