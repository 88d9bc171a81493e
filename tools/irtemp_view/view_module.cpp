// The view module: what `irtemp view` runs, loaded by the tool on demand
// (view_module.h).

#include "common/view_module.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

// A page that sends the browser on to url, in a new folder that only this
// user may read (0700, the file 0600): the launcher and the browser are
// handed its path, so the token never shows on a command line, which every
// local user can read. Empty when it cannot be written.
struct LaunchPage {
  std::string folder;
  std::string path;
  ~LaunchPage() {
    if (!path.empty()) ::unlink(path.c_str());
    if (!folder.empty()) ::rmdir(folder.c_str());
  }
};

void writeLaunchPage(const std::string& url, LaunchPage& page) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(runtime && *runtime ? runtime : tmp && *tmp ? tmp : "/tmp") + "/irtemp-view-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) return;
  page.folder = folder;
  const std::string path = folder + "/open.html";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = "<!doctype html><meta charset=\"utf-8\"><meta name=\"referrer\" content=\"no-referrer\">"
                           "<meta http-equiv=\"refresh\" content=\"0; url=" + url + "\"><title>irtemp view</title>"
                           "<a href=\"" + url + "\">irtemp view</a>\n";
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (written) page.path = path;
}

// Starts xdg-open on the launch page; does not wait for it. The child
// starts with the default signal handling, not the viewer's.
void openBrowser(const std::string& page) {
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
  std::string address = page;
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
  Catalogue catalogue(std::vector<std::string>(options.inputs, options.inputs + options.inputCount),
                      options.recursive != 0);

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
  const size_t unsearched = catalogue.unsearchedFolders();
  std::cout << "irtemp view: " << catalogue.size() << (catalogue.size() == 1 ? " picture" : " pictures")
            << (unsearched == 0 ? std::string()
                                : " (" + std::to_string(unsearched) + (unsearched == 1 ? " subfolder" : " subfolders") +
                                      " not searched: -r takes them too)")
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
      // Until the server runs, a stop has nothing to stop: asked again until
      // serving ends.
      if (stopping) server.stop();
    }
  });
  LaunchPage launch;
  if (options.openBrowser) {
    writeLaunchPage(url, launch);
    if (launch.path.empty()) {
      std::cerr << "irtemp view: cannot write the page that opens the browser: open the address yourself" << std::endl;
    } else {
      openBrowser(launch.path);
    }
  }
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
