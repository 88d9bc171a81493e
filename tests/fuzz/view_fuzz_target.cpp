// The libFuzzer entry points of the viewer's request handling: every input
// is what a client sent on one connection. Built only with clang and
// IRTEMP_FUZZ=ON.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "exercise_view.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!irtemp::test::prepareViewRun()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  irtemp::test::exerciseViewRequest(data, size);
  return 0;
}
