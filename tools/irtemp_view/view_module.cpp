// The view module: what `irtemp view` runs, loaded by the tool on demand
// (view_module.h).

#include "irtemp_view/view_module.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "irtemp_view/catalogue.h"
#include "irtemp_view/server.h"

extern char** environ;

namespace irtemp::view {

namespace {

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
              << "): open the address yourself" << std::endl;
    return;
  }
  // Reaped whenever it ends; some browsers keep xdg-open waiting.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

int serve(const IrtempViewOptions& options) {
  Catalogue catalogue(std::vector<std::string>(options.inputs, options.inputs + options.inputCount));

  // Ctrl-C and the like are taken by one thread that stops the server:
  // blocked here, before the server starts its threads, which inherit the
  // mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stopSignals, s);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  ViewServer server(catalogue);
  if (server.bind(options.port) < 0) {
    throw ViewError(options.port != 0
                        ? "view: cannot listen on 127.0.0.1:" + std::to_string(options.port) + " (is it in use?)"
                        : std::string("view: cannot listen on 127.0.0.1"));
  }
  const std::string url = server.url();
  std::cout << "irtemp view: " << catalogue.size() << (catalogue.size() == 1 ? " picture" : " pictures") << " at\n"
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
      // Until the server runs, a stop has nothing to stop: asked again until
      // serving ends.
      if (stopping) server.stop();
    }
  });
  if (options.openBrowser) openBrowser(url);
  const bool served = server.run();
  finished = true;
  waiter.join();
  if (!served) throw ViewError("view: the server failed");
  std::cout << "irtemp view: stopped" << std::endl;
  return 0;
}

int run(const IrtempViewOptions* options, char* error, size_t errorSize) {
  std::string message;
  try {
    return serve(*options);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "view: failed";
  }
  std::snprintf(error, errorSize, "%s", message.c_str());
  return 1;
}

const IrtempView VIEW = {IRTEMP_VIEW_VERSION, run};

}  // namespace

}  // namespace irtemp::view

extern "C" __attribute__((visibility("default"))) const IrtempView* irtemp_view() { return &irtemp::view::VIEW; }
