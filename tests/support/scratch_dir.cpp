/*
 * Claims, fills and deletes temporary directories through std::filesystem, and moves whole files
 * through binary streams. The constructor makes a fresh directory under the system's temporary one
 * and keeps its path, on which the other members work until the destructor removes the tree.
 * Failed set-up throws, while clean-up drops its errors because a destructor must not throw. The
 * byte helpers report failure through their result instead.
 */
#include "support/scratch_dir.h"

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#ifndef O_BINARY
// Where the platform defines no such flag, 0 leaves the open call unchanged.
#define O_BINARY 0
#endif

namespace irtemp::test {

namespace fs = std::filesystem;

namespace {

// Six letters or digits, as mkdtemp picks them; the directory is made with
// create_directory, which fails when the name is taken, so two tests never
// share one.
std::string randomSuffix() {
  static std::atomic<unsigned> made{0};
  static const char SYMBOLS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // The counter keeps the seeds of one process apart even if random_device repeats itself and the
  // clock has not moved on.
  std::seed_seq seed{static_cast<unsigned>(std::random_device{}()), made.fetch_add(1),
                     static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
  std::mt19937 random(seed);
  std::string suffix;
  // sizeof counts the terminating zero too, hence the - 1.
  for (int k = 0; k < 6; ++k) suffix += SYMBOLS[random() % (sizeof SYMBOLS - 1)];
  return suffix;
}

}  // namespace

ScratchDir::ScratchDir() {
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path dir = base / ("irtemp-test-" + randomSuffix());
    std::error_code ec;
    // An existing directory gives false without an error, so the loop tries another name; a real
    // error throws below at once.
    if (fs::create_directory(dir, ec)) {
      fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
      m_path = dir.string();
      return;
    }
    if (ec) throw std::runtime_error("cannot make a directory in " + base.string() + ": " + ec.message());
  }
  throw std::runtime_error("cannot find a free directory name in " + base.string());
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // A test may have taken the write permission away.
  fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(m_path, ignored);
}

std::string ScratchDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  const std::string path = file(name);
  if (!writeFileBytes(path, bytes)) throw std::runtime_error("cannot write " + path);
  return path;
}

std::vector<std::string> ScratchDir::names() const { return namesIn(m_path); }

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows in
  // the returned state.
  out.close();
  return static_cast<bool>(out);
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

ReadDescriptor::ReadDescriptor(const std::string& path) : m_fd(open(path.c_str(), O_RDONLY | O_BINARY)) {
  // After this throw the destructor does not run, so close never gets a negative descriptor.
  if (m_fd < 0) throw std::runtime_error("cannot open " + path);
}

ReadDescriptor::~ReadDescriptor() { close(m_fd); }

}  // namespace irtemp::test
