// Replays files and directories of fuzz inputs through the same run as the
// fuzz target, in any build: irtemp_fuzz_replay PATH... A broken promise
// aborts; otherwise the number of inputs replayed goes to standard error.
// Paths that hold no input at all are an error, so that a corpus that went
// missing does not pass unnoticed.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "exercise_exports.h"

namespace irtemp::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsUnder(const fs::path& path) {
  std::vector<fs::path> inputs;
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(path, ec)) {
      if (entry.is_regular_file(ec)) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
  } else if (fs::is_regular_file(path, ec)) {
    inputs.push_back(path);
  }
  return inputs;
}

// Reads the whole file; its descriptor is closed again before the run,
// which checks that no descriptor stays open.
bool readInput(const fs::path& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int replay(int argc, char** argv) {
  if (!prepareRun()) {
    std::fprintf(stderr, "cannot make a scratch directory\n");
    return 1;
  }
  size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::vector<fs::path> inputs = inputsUnder(argv[i]);
    if (inputs.empty()) {
      std::fprintf(stderr, "no inputs in %s\n", argv[i]);
      return 1;
    }
    for (const fs::path& input : inputs) {
      std::vector<uint8_t> bytes;
      if (!readInput(input, &bytes)) {
        std::fprintf(stderr, "cannot read %s\n", input.string().c_str());
        return 1;
      }
      std::fprintf(stderr, "replaying %s (%zu bytes)\n", input.string().c_str(), bytes.size());
      exerciseFile(bytes.data(), bytes.size());
      ++replayed;
    }
  }
  std::fprintf(stderr, "%zu inputs replayed without a broken promise\n", replayed);
  return 0;
}

}  // namespace
}  // namespace irtemp::test

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR_OR_FILE...\n", argc > 0 ? argv[0] : "irtemp_fuzz_replay");
    return 2;
  }
  return irtemp::test::replay(argc, argv);
}
