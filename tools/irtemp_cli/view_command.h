#pragma once

// irtemp view FILE|DIR...: the local web viewer, as a command of the tool;
// the viewer itself is the view module, which the command loads.

#include <memory>

#include "irtemp_cli/command_line.h"

namespace irtemp::cli {

std::unique_ptr<Command> addViewCommand(CLI::App& parent);

}  // namespace irtemp::cli
