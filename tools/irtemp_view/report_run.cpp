/*
 * Makes a report by running this same program again as a child process and collecting what it
 * leaves in a temporary folder. runReport creates the folder and builds the arguments, forks, and
 * waits with a time limit. The child's messages and the PDF come back as files, and both are read
 * into memory before the folder goes. The folder is tied to a local object, so it is also cleaned
 * up when an exception leaves runReport.
 */
#include "irtemp_view/report_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "irtemp_view/requests.h"

namespace irtemp::view {

namespace {

// A folder of the viewer's own for one report, removed with what it holds.
class PrivateFolder {
 public:
  // An empty TMPDIR counts as unset. mkdtemp replaces the X's inside pattern itself, so pattern
  // holds the real path only after the call; the folder is open to its owner alone.
  PrivateFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/irtemp-report-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw HttpError(500, std::string("cannot make a folder for the report: ") + std::strerror(errno));
    }
    m_path = pattern;
  }
  ~PrivateFolder() {
    // rmdir removes only an empty folder, so a further file written there must be added to this
    // list. A file that was never made does no harm.
    for (const char* name : {"/report.pdf", "/messages.txt"}) ::unlink((m_path + name).c_str());
    ::rmdir(m_path.c_str());
  }
  // A copy would remove the same folder a second time, perhaps while the other object still uses
  // it.
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

std::vector<std::string> toolArguments(const ReportRun& run, const std::string& out) {
  std::vector<std::string> args = {"irtemp", "report", "--quiet", "--force", "-o", out};
  const std::pair<const char*, const std::string*> options[] = {{"--title=", &run.title},
                                                                {"--site=", &run.site},
                                                                {"--inspector=", &run.inspector},
                                                                {"--above=", &run.above},
                                                                {"--paper=", &run.paper},
                                                                {"--unit=", &run.unit}};
  for (const auto& [option, value] : options) {
    // An empty field is left out entirely, so the tool applies its own default instead of
    // receiving an empty value.
    if (!value->empty()) args.push_back(option + *value);
  }
  // After "--" every argument is a picture, whatever its name.
  args.push_back("--");
  args.insert(args.end(), run.pictures.begin(), run.pictures.end());
  return args;
}

// A file that cannot be opened reads as empty text. That is how a missing report becomes an empty
// pdf.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits for the child; kills it when it takes longer than the timeout.
int waitFor(pid_t child, int timeoutSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  while (true) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    // waitpid gives 0 while the child still runs. A child ended by a signal has no exit code and
    // is reported as -1.
    if (done == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0 && errno != EINTR) return -1;
    // The child is killed and then reaped before the throw, so no zombie remains and it no longer
    // writes when the caller's folder is removed.
    if (std::chrono::steady_clock::now() > end) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      throw HttpError(504, "the report took longer than " + std::to_string(timeoutSeconds) + " s");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

ReportOutcome runReport(const ReportRun& run, int timeoutSeconds) {
  if (run.pictures.empty()) throw HttpError(400, "no picture to report");
  const PrivateFolder folder;
  const std::string out = folder.path() + "/report.pdf";
  const std::string messages = folder.path() + "/messages.txt";
  const std::vector<std::string> args = toolArguments(run, out);
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must stay unchanged until execv. execv takes
  // non-const pointers and needs the null at the end.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw HttpError(500, std::string("cannot run the report: ") + std::strerror(errno));
  // Arguments and paths were built before the fork because another thread could hold the
  // allocator's lock at that moment, and the child would wait for it forever.
  if (child == 0) {
    // Only async-signal-safe calls until exec.
    const int err = ::open(messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // dup2 clears close-on-exec on the new descriptor, so 0, 1 and 2 survive execv while the
    // originals close by themselves.
    if (err >= 0) ::dup2(err, 2);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
    }
    ::execv("/proc/self/exe", argv.data());
    ::_exit(127);
  }
  ReportOutcome outcome;
  outcome.exitCode = waitFor(child, timeoutSeconds);
  // 127 is what the child exits with when execv returns. Other nonzero codes do not throw; they
  // reach the caller with the messages and any PDF.
  if (outcome.exitCode == 127) throw HttpError(500, "cannot run the irtemp program for the report");
  std::istringstream said(readAll(messages));
  for (std::string line; std::getline(said, line);) {
    // The prefix is 8 characters long: "irtemp: no such file" becomes "no such file".
    if (line.rfind("irtemp: ", 0) == 0) line = line.substr(8);
    if (!line.empty()) outcome.lines.push_back(line);
  }
  const std::string pdf = readAll(out);
  outcome.pdf.assign(pdf.begin(), pdf.end());
  return outcome;
}

}  // namespace irtemp::view
