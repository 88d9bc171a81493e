// irtemp view FILE|DIR... [-r] [--port N] [--no-open]: the local web viewer. The
// viewer itself lives in the view module (view_module.h), loaded here when
// the command runs, from the tool's own directory or, when installed, from
// <prefix>/<libdir>/irtemp.

#include "irtemp_cli/view_command.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "irtemp_cli/module_loader.h"
#include "common/view_module.h"

namespace irtemp::cli {

namespace {

// Loads the module and checks it before use. failFile does not return, so the lines after each
// check can rely on it.
const IrtempView& viewModule() {
  const LoadedModule loaded = loadModule("view", IRTEMP_VIEW_FILE_NAME, IRTEMP_VIEW_INSTALLED_DIR, IRTEMP_VIEW_ENTRY);
  if (loaded.entry == nullptr) failFile(loaded.error);
  const IrtempView* view = reinterpret_cast<IrtempViewEntry>(loaded.entry)();
  // The null test must come first, and the version is compared before run is called through the
  // table: another version may lay the struct out differently.
  if (view == nullptr || view->version != IRTEMP_VIEW_VERSION) {
    failFile("the view module " + loaded.path + " is not the one of this irtemp");
  }
  return *view;
}

class ViewCommand : public Command {
 public:
  // CLI11 keeps references to the members bound here and fills them while parsing, so the command
  // must stay alive and at the same address until then.
  explicit ViewCommand(CLI::App& parent) {
    m_app = parent.add_subcommand(
        "view",
        "Look at the pictures and measure them in the browser: serves a page on 127.0.0.1 under an address "
        "with a random token, prints the address and opens it; Ctrl-C stops");
    m_app->add_option("INPUT", m_inputs, "radiometric image files, or folders of them (.jpg, .jpeg)")->required();
    // The range applies to a typed port only; the default 0 bypasses it and reaches the module as
    // it is.
    m_app->add_option("--port", m_port, "the port on 127.0.0.1 (default: a free one)")->check(CLI::Range(1, 65535));
    m_app->add_flag("--no-open", m_noOpen, "print the address only, do not open the browser");
    m_app->add_flag("-r,--recursive", m_recursive, "take the pictures of subfolders too");
  }

  int run(const RunContext&) override {
    const IrtempView& view = viewModule();
    // The pointers borrow the text of m_inputs, which must not change until view.run returns.
    std::vector<const char*> inputs;
    for (const std::string& input : m_inputs) inputs.push_back(input.c_str());
    const IrtempViewOptions options = {inputs.data(), inputs.size(), m_port, m_noOpen ? 0 : 1, m_recursive ? 1 : 0};
    // Starts empty, so failFile gets a terminated text even if the module writes none.
    char error[1024] = "";
    // Brings out what the tool has buffered before the module starts printing.
    std::cout.flush();
    if (view.run(&options, error, sizeof error) != 0) failFile(error);
    return EXIT_OK;
  }

 private:
  std::vector<std::string> m_inputs;
  int m_port = 0;
  bool m_noOpen = false;
  bool m_recursive = false;
};

}  // namespace

std::unique_ptr<Command> addViewCommand(CLI::App& parent) { return std::make_unique<ViewCommand>(parent); }

}  // namespace irtemp::cli
