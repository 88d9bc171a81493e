/*
 * Turns CLI11's complaint about words it did not expect into one line that names the unknown
 * option and, when one is close enough, the option probably meant. unexpectedArgumentsText gathers
 * the names to compare with, takes the words back out of CLI11's message and passes the first
 * option-like one to nearestOption. That tries shared beginnings first and edit distance only
 * after them. Nothing is kept between calls.
 */
#include "irtemp_cli/suggestions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <sstream>

namespace irtemp::cli {

namespace {

// For a name of dashes alone the search gives npos; the min turns it into the length, so substr
// returns "" instead of throwing.
std::string withoutDashes(const std::string& name) { return name.substr(std::min(name.find_first_not_of('-'), name.size())); }

// The optimal string alignment distance: edits with swaps of neighbours.
size_t editDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the distance between the first i letters of a and the first j of b; row and column
  // 0 are pure deletions and insertions.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // A swap counts as one edit: "prot" is 1 away from "port", where substitutions alone would
      // make it 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

bool begins(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The options of a command as typed: "--rect", "-o".
void addNames(const CLI::App& app, std::vector<std::string>& names) {
  for (const CLI::Option* o : app.get_options()) {
    for (const std::string& n : o->get_lnames()) names.push_back("--" + n);
    for (const std::string& n : o->get_snames()) names.push_back("-" + n);
  }
}

std::vector<std::string> listed(const std::string& extrasMessage) {
  std::vector<std::string> words;
  // Without ": " there are no words, and the caller falls back to its general "unexpected
  // arguments".
  const size_t colon = extrasMessage.find(": ");
  std::istringstream in(colon == std::string::npos ? std::string() : extrasMessage.substr(colon + 2));
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

std::string nearestOption(const std::string& given, const std::vector<std::string>& names) {
  const std::string bare = withoutDashes(given);
  if (bare.empty()) return "";
  for (const std::string& name : names) {
    const std::string n = withoutDashes(name);
    if (std::min(n.size(), bare.size()) >= 3 && (begins(bare, n) || begins(n, bare))) return name;
  }
  std::string best;
  // The test below is strict, so this is one more than the edits allowed: 1 for 4 letters, 3 for
  // 8. On a tie the earlier name stays.
  size_t bestDistance = std::max<size_t>(1, (bare.size() + 1) / 3) + 1;
  for (const std::string& name : names) {
    const size_t distance = editDistance(bare, withoutDashes(name));
    if (distance < bestDistance) {
      best = name;
      bestDistance = distance;
    }
  }
  return best;
}

std::string unexpectedArgumentsText(const CLI::App& app, const CLI::App& command, const std::string& extrasMessage) {
  std::vector<std::string> names;
  // The command's own options come first, so they win ties over those of the tool.
  addNames(command, names);
  addNames(app, names);
  const std::string name = command.get_name();
  const std::string help = " (irtemp " + name + " --help lists what it takes)";
  const std::vector<std::string> words = listed(extrasMessage);
  for (const std::string& word : words) {
    if (word.size() < 2 || word[0] != '-') continue;
    // The value is cut off before comparing: "--prot=80" is looked up as "--prot". Without '=' the
    // whole word stays.
    const std::string option = word.substr(0, word.find('='));
    const std::string near = nearestOption(option, names);
    return name + ": unknown option " + option + (near.empty() ? "" : ": did you mean " + near + "?") + help;
  }
  return name + ": unexpected argument" + (words.size() == 1 ? " '" + words.front() + "'" : "s") + help;
}

}  // namespace irtemp::cli
