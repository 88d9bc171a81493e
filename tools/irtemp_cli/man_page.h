#pragma once

#include <CLI/CLI.hpp>

#include <ostream>

namespace irtemp::cli {

// Writes the manual page irtemp(1) in roff (man macros) from the options
// and commands set up on app: a section per command with its positionals,
// options by group (hidden ones left out) and footer, so the page says what
// the program takes. version goes into the page's title line.
void writeManPage(const CLI::App& app, const char* version, std::ostream& out);

}  // namespace irtemp::cli
