// irtemp view FILE|DIR... [--port N] [--no-open]: the local web viewer.

#include "irtemp_view/view_command.h"

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "irtemp_view/catalogue.h"
#include "irtemp_view/server.h"

extern char** environ;

namespace irtemp::cli {

namespace {

using irtemp::view::Catalogue;
using irtemp::view::ViewServer;

// Starts xdg-open on the address; does not wait for it. The child starts
// with the default signal handling, not the viewer's.
void openBrowser(const std::string& url) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string program = "xdg-open";
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, "xdg-open", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::cerr << "irtemp view: cannot open a browser (xdg-open: " << std::strerror(error)
              << "): open the address yourself\n";
    return;
  }
  // Reaped whenever it ends; some browsers keep xdg-open waiting.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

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
    Catalogue catalogue(m_inputs);

    // Ctrl-C and the like are taken by one thread that stops the server:
    // blocked here, before the server starts its threads, which inherit the
    // mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stopSignals, s);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    ViewServer server(catalogue);
    const int port = server.bind(m_port);
    if (port < 0) {
      failFile(m_port != 0 ? "view: cannot listen on 127.0.0.1:" + std::to_string(m_port) + " (is it in use?)"
                           : std::string("view: cannot listen on 127.0.0.1"));
    }
    const std::string url = server.url();
    std::cout << "irtemp view: " << catalogue.size() << (catalogue.size() == 1 ? " picture" : " pictures")
              << " at\n"
              << url << "\n(Ctrl-C stops the viewer)" << std::endl;

    std::atomic<bool> finished{false};
    std::thread waiter([&] {
      bool stopping = false;
      while (!finished) {
        const timespec tick{0, 100 * 1000 * 1000};
        const int signal = sigtimedwait(&stopSignals, nullptr, &tick);
        if (signal > 0) {
          if (stopping) _exit(130);  // a second Ctrl-C
          stopping = true;
        }
        // Until the server runs, a stop has nothing to stop: asked again
        // until serving ends.
        if (stopping) server.stop();
      }
    });
    if (!m_noOpen) openBrowser(url);
    const bool served = server.run();
    finished = true;
    waiter.join();
    std::cout << "irtemp view: stopped" << std::endl;
    return served ? EXIT_OK : EXIT_FILE_ERROR;
  }

 private:
  std::vector<std::string> m_inputs;
  int m_port = 0;
  bool m_noOpen = false;
};

}  // namespace

std::unique_ptr<Command> addViewCommand(CLI::App& parent) { return std::make_unique<ViewCommand>(parent); }

}  // namespace irtemp::cli
