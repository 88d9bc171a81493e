// The libFuzzer entry points: every input is a radiometric file to open,
// measure, save and reopen. Built only with clang and IRTEMP_FUZZ=ON.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "exercise_exports.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!irtemp::test::prepareRun()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  irtemp::test::exerciseFile(data, size);
  return 0;
}
