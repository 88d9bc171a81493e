/*
 * Builds, once per process, a scratch folder with two pictures and a viewer server over it, then
 * answers raw requests against that one server. The preparing call must have returned true before
 * the first request, because the request call dereferences the shared pointer without testing it.
 * Each request gets its placeholders filled in, is answered as one string, and then the answer and
 * both directories are checked.
 */
#include "exercise_view.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

#include "irtemp_view/catalogue.h"
#include "irtemp_view/server.h"
#include "sample_scene.h"

namespace irtemp::test {

namespace {

struct Viewer {
  std::string folder;
  std::string outside;
  std::unique_ptr<view::Catalogue> catalogue;
  std::unique_ptr<view::ViewServer> server;
};

Viewer* g_viewer = nullptr;

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that itself contains the pattern
  // cannot loop forever.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

bool prepareViewRun() {
  char base[] = "/tmp/irtemp-fuzz-view-XXXXXX";
  if (::mkdtemp(base) == nullptr) return false;
  auto v = std::make_unique<Viewer>();
  v->folder = std::string(base) + "/pictures";
  v->outside = std::string(base) + "/outside";
  if (::mkdir(v->folder.c_str(), 0700) != 0 || ::mkdir(v->outside.c_str(), 0700) != 0) return false;
  const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
  const std::vector<uint8_t> sample = irtemp_sample::buildSampleFile(jpeg);
  // A true result here means failure, as with the write of b.jpg below.
  if (writeFileAtomically(v->folder + "/a.jpg", sample.data(), sample.size())) return false;
  Result<RadiometricFile> one = RadiometricFile::fromBytes(sample);
  if (!one) return false;
  NewRadiometricFile sequence;
  sequence.jpeg = jpeg;
  for (int i = 0; i < 3; ++i) {
    NewFrame f;
    f.parameters = one->storedParameters();
    f.shutterTemperature = one->shutterTemperature();
    f.shutterShift = one->storedShutterShift();
    f.curve = one->curve();
    f.ad = one->adFrame();
    sequence.frames.push_back(std::move(f));
  }
  if (writeRadiometricFile(v->folder + "/b.jpg", sequence)) return false;
  v->catalogue = std::make_unique<view::Catalogue>(std::vector<std::string>{v->folder});
  v->server = std::make_unique<view::ViewServer>(*v->catalogue);
  // The port must match the Host text that exerciseViewRequest puts in for "@HOST@".
  v->server->setPortForTesting(8080);
  // Released on purpose: the viewer stays alive until the process ends.
  g_viewer = v.release();
  return true;
}

int exerciseViewRequest(const uint8_t* data, size_t size) {
  Viewer& v = *g_viewer;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  replaceAll(bytes, "@TOKEN@", v.server->token());
  replaceAll(bytes, "@HOST@", "127.0.0.1:8080");
  const std::string answer = v.server->answerWhole(bytes);
  // The prefix takes 9 characters and the status 3, so an answer under 12 has no full status; this
  // also keeps the reads at offset 9 in range.
  if (answer.compare(0, 9, "HTTP/1.1 ") != 0 || answer.size() < 12) {
    std::fprintf(stderr, "not an HTTP answer: %.80s\n", answer.c_str());
    std::abort();
  }
  if (answer.compare(9, 3, "500") == 0) {
    std::fprintf(stderr, "the server failed: %.400s\n", answer.c_str());
    std::abort();
  }
  // Nothing here ever writes to this directory, so any name in it came from a request.
  if (!namesIn(v.outside).empty()) {
    std::fprintf(stderr, "a file was written outside the folder\n");
    std::abort();
  }
  // Copies saved by the input are removed, so that each input meets the
  // same folder.
  for (const std::string& name : namesIn(v.folder)) {
    if (name != "a.jpg" && name != "b.jpg") ::unlink((v.folder + "/" + name).c_str());
  }
  // "HTTP/1.1 404 ..." gives 404.
  return std::atoi(answer.substr(9, 3).c_str());
}

}  // namespace irtemp::test
