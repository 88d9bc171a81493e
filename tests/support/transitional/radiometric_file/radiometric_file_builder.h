#pragma once

// Transitional, for tests/cli alone (tests/CMakeLists.txt puts this folder
// on its include path): the file builder under the name and namespace it
// had in the core. Delete this folder when tests/cli includes
// support/file_builder.h and support/scratch_dir.h and says readFileBytes
// for fileBytes.

#include <cstdint>
#include <string>
#include <vector>

#include "support/file_builder.h"
#include "support/scratch_dir.h"

namespace irtemp {
using test::RadiometricFileBuilder;
}  // namespace irtemp

namespace irtemp::test {
inline std::vector<uint8_t> fileBytes(const std::string& path) { return readFileBytes(path); }
}  // namespace irtemp::test
