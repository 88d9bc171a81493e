/*
 * Prints the manual page by walking the option and command objects of CLI11, so a newly registered
 * option appears without an edit here. The top level and each command go through the same option
 * writer, and texts taken from those objects are escaped on the way out, while the fixed headings
 * are written as ready roff. The commands must be registered on the app beforehand, but nothing
 * needs to be parsed.
 */
#include "irtemp_cli/man_page.h"

#include <string>
#include <vector>

namespace irtemp::cli {

namespace {

// Text safe for roff: backslashes doubled, a leading dot or quote guarded,
// hyphens of option names kept as minus signs.
std::string roff(const std::string& text) {
  std::string out;
  // True at the start as well, because a description begins its own output line. "--unit" becomes
  // "\-\-unit".
  bool lineStart = true;
  for (char c : text) {
    // The zero-width \& keeps roff from reading the line as a request and dropping its text.
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
    lineStart = c == '\n';
  }
  return out;
}

// "-o,--output FILE": the option's names and the kind of value it takes.
std::string optionSynopsis(const CLI::Option& option) {
  std::string names = option.get_name(false, true);
  // A flag such as --trace takes no value, so its names stand alone.
  if (option.get_expected_min() > 0 || option.get_items_expected_max() > 0) {
    const std::string type = option.get_type_name();
    if (!type.empty() && option.get_type_size_max() > 0) names += " " + type;
  }
  return names;
}

void writeOption(const CLI::Option& option, std::ostream& out) {
  // An argument that has option names besides its position is shown by those names, and
  // writeOptions lists it among the options.
  out << ".TP\n.B " << roff(option.get_positional() && !option.nonpositional() ? option.get_name(true)
                                                                              : optionSynopsis(option))
      << "\n" << roff(option.get_description().empty() ? "(no description)" : option.get_description()) << "\n";
}

// The options of one command, group by group in the order they were set up.
void writeOptions(const CLI::App& command, std::ostream& out) {
  const std::vector<const CLI::Option*> options = command.get_options();
  // Searched linearly to keep the order of first appearance, which a sorted set would lose.
  std::vector<std::string> groups;
  for (const CLI::Option* o : options) {
    if (o->get_group().empty()) continue;  // hidden
    bool seen = false;
    for (const std::string& g : groups) seen = seen || g == o->get_group();
    if (!seen) groups.push_back(o->get_group());
  }
  for (const CLI::Option* o : options) {
    if (o->get_positional() && !o->nonpositional()) writeOption(*o, out);
  }
  for (const std::string& group : groups) {
    bool first = true;
    for (const CLI::Option* o : options) {
      if (o->get_group() != group || (o->get_positional() && !o->nonpositional())) continue;
      // The heading waits for the first option actually written, so a group made up of positionals
      // alone leaves no empty heading.
      if (first) out << ".PP\n.I " << roff(group) << "\n";
      first = false;
      writeOption(*o, out);
    }
  }
}

void writeFooter(const CLI::App& app, std::ostream& out) {
  const std::string footer = app.get_footer();
  if (footer.empty()) return;
  // No-fill mode keeps the footer's own line breaks; otherwise roff would join its lines into a
  // paragraph.
  out << ".PP\n.nf\n" << roff(footer) << "\n.fi\n";
}

}  // namespace

void writeManPage(const CLI::App& app, const char* version, std::ostream& out) {
  out << ".\\\" The manual page of irtemp, written by irtemp itself from its command line.\n"
      << ".TH IRTEMP 1 \"\" \"irtemp " << version << "\" \"User Commands\"\n"
      << ".SH NAME\nirtemp \\- measure the radiometric image files of an infrared camera\n"
      << ".SH SYNOPSIS\n.B irtemp\n[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fIARGUMENTS\\fR]\n"
      << ".SH DESCRIPTION\n" << roff(app.get_description()) << "\n"
      << ".SH OPTIONS\n";
  writeOptions(app, out);
  out << ".SH COMMANDS\n";
  // The filter that accepts everything asks for the registered commands. Without an argument,
  // get_subcommands gives those found by parsing, and main writes the page before it parses.
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    out << ".SS " << roff(command->get_name()) << "\n" << roff(command->get_description()) << "\n";
    writeOptions(*command, out);
    writeFooter(*command, out);
  }
  out << ".SH EXIT STATUS\n";
  // The top-level footer holds the exit codes, so it serves as the body of this section.
  writeFooter(app, out);
  out << ".SH SEE ALSO\n.BR make_sample (1)\n";
}

}  // namespace irtemp::cli
