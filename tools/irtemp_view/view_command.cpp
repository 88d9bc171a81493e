// irtemp view FILE|DIR... [--port N] [--no-open]: the local web viewer. The
// viewer itself lives in the view module (view_module.h), loaded here when
// the command runs, from the tool's own directory or, when installed, from
// <prefix>/<libdir>/irtemp.

#include "irtemp_view/view_command.h"

#include <CLI/CLI.hpp>
#include <dlfcn.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "irtemp_view/view_module.h"

namespace irtemp::cli {

namespace {

// readlink adds no terminator, so its count sets the length. /opt/irtemp/bin/irtemp gives
// /opt/irtemp/bin; a program in the root folder gives an empty string, which still forms a valid
// path once a slash follows.
std::string directoryOfThisProgram() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return ".";
  path.resize(static_cast<size_t>(n));
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The returned reference points into the loaded module, so the handle has to stay open while it is
// used.
const IrtempView& viewModule() {
  const std::string dir = directoryOfThisProgram();
  std::string tried;
  for (const std::string& path :
       {dir + "/" IRTEMP_VIEW_FILE_NAME, dir + "/" IRTEMP_VIEW_INSTALLED_DIR "/" IRTEMP_VIEW_FILE_NAME}) {
    // RTLD_NOW makes an unresolved symbol fail here, where the next path can still be tried, not
    // in the middle of the run.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = dlerror();
      // Copied at once, since a later dl call may overwrite dlerror's text; the first path's
      // reason is the one reported.
      if (tried.empty()) tried = reason != nullptr ? reason : path;
      continue;
    }
    const auto entry = reinterpret_cast<IrtempViewEntry>(dlsym(handle, IRTEMP_VIEW_ENTRY));
    const IrtempView* view = entry != nullptr ? entry() : nullptr;
    // A module that loads but does not match ends the search. The version is compared before
    // anything is called through run.
    if (view == nullptr || view->version != IRTEMP_VIEW_VERSION) {
      failFile("the view module " + path + " is not the one of this irtemp");
    }
    return *view;
  }
  failFile("cannot load the view module " IRTEMP_VIEW_FILE_NAME " (" + tried + ")");
}

// Parsing writes straight into the members, so the object must stay alive and in place until run
// has used them.
class ViewCommand : public Command {
 public:
  explicit ViewCommand(CLI::App& parent) {
    m_app = parent.add_subcommand(
        "view",
        "Look at the pictures and measure them in the browser: serves a page on 127.0.0.1 under an address "
        "with a random token, prints the address and opens it; Ctrl-C stops");
    m_app->add_option("INPUT", m_inputs, "radiometric image files, or folders of them (.jpg, .jpeg)")->required();
    m_app->add_option("--port", m_port, "the port on 127.0.0.1 (default: a free one)")->check(CLI::Range(1, 65535));
    m_app->add_flag("--no-open", m_noOpen, "print the address only, do not open the browser");
  }

  int run(const RunContext&) override {
    const IrtempView& view = viewModule();
    // The pointers borrow from m_inputs, which must not change before view.run returns.
    std::vector<const char*> inputs;
    for (const std::string& input : m_inputs) inputs.push_back(input.c_str());
    const IrtempViewOptions options = {inputs.data(), inputs.size(), m_port, m_noOpen ? 0 : 1};
    char error[1024] = "";
    std::cout.flush();
    // Blocks until the viewer stops; the module turns its exceptions into text in error, cut to
    // the buffer's size.
    if (view.run(&options, error, sizeof error) != 0) failFile(error);
    return EXIT_OK;
  }

 private:
  std::vector<std::string> m_inputs;
  // 0 is outside the range that --port accepts, so it means no port was given.
  int m_port = 0;
  bool m_noOpen = false;
};

}  // namespace

std::unique_ptr<Command> addViewCommand(CLI::App& parent) { return std::make_unique<ViewCommand>(parent); }

}  // namespace irtemp::cli
