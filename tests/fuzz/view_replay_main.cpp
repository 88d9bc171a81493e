// Runs every file of the folders given once through the viewer's request
// handling (exercise_view.h): the fuzzer's corpus as an ordinary test.

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exercise_view.h"

// Prepares the viewer once, then sends it the files of each folder argument in turn, printing the
// status of each answer. A broken promise aborts inside the run, so the closing total appears only
// when none occurred.
int main(int argc, char** argv) {
  if (!irtemp::test::prepareViewRun()) {
    std::fprintf(stderr, "view_replay: cannot prepare the pictures\n");
    return 1;
  }
  size_t runs = 0;
  for (int i = 1; i < argc; ++i) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(argv[i])) {
      while (const dirent* e = ::readdir(dir)) {
        // Skips "." and ".." along with hidden files.
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      }
      ::closedir(dir);
    }
    // readdir promises no order; sorting keeps runs comparable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      std::ifstream in(std::string(argv[i]) + "/" + name, std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const int status =
          irtemp::test::exerciseViewRequest(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      std::printf("%d %s\n", status, name.c_str());
      ++runs;
    }
  }
  std::printf("view_replay: %zu requests answered\n", runs);
  // Fails when nothing ran, for example when the folders are missing or empty.
  return runs > 0 ? 0 : 1;
}
