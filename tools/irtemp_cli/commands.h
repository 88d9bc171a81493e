#pragma once

#include <memory>

namespace CLI {
class App;
}

namespace irtemp::cli {

// One subcommand of the tool: its options are registered on the parent
// application, and run() does the work once the command line has been
// parsed. run() returns the exit code or throws CliError.
class Command {
 public:
  virtual ~Command() = default;
  // True when the command line chose this command.
  bool chosen() const;
  virtual int run() = 0;

 protected:
  CLI::App* m_app = nullptr;
};

std::unique_ptr<Command> addInfoCommand(CLI::App& parent);
std::unique_ptr<Command> addSpotCommand(CLI::App& parent);
std::unique_ptr<Command> addStatsCommand(CLI::App& parent);
std::unique_ptr<Command> addExportCommand(CLI::App& parent);
std::unique_ptr<Command> addSaveasCommand(CLI::App& parent);

}  // namespace irtemp::cli
