#pragma once

// The words of the tool for a command line with a word it does not know:
// the nearest option, rather than CLI11's own text.

#include <string>
#include <vector>

namespace CLI {
class App;
}  // namespace CLI

namespace irtemp::cli {

// Of names (options with their dashes, "--rect"), the one given most likely
// meant: a name that begins the given one or that it begins (at least three
// letters in common), else the nearest by edits (insertions, deletions,
// substitutions and swaps of neighbours) within about a third of its
// length; "" when none is near.
std::string nearestOption(const std::string& given, const std::vector<std::string>& names);

// The line for the arguments that CLI11 did not expect (its message
// extrasMessage lists them after the colon): each unknown option with the
// nearest option of the command (or of the tool), and where to look.
std::string unexpectedArgumentsText(const CLI::App& app, const CLI::App& command, const std::string& extrasMessage);

}  // namespace irtemp::cli
