#!/usr/bin/env bash
# ThreadSanitizer: the library and the tests that call its exports built
# with -fsanitize=thread, then the thread tests (tests/threads) and the C-ABI
# tests (tests/capi) run under it. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
build=build-tsan

bash scripts/install-deps.sh

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DIRTEMP_WERROR=ON -DIRTEMP_SANITIZE_THREAD=ON \
  -DIRTEMP_BUILD_TOOLS=OFF -DIRTEMP_BUILD_BENCH=OFF
cmake --build "$build" -j"$jobs"
# halt_on_error: the first report ends the test program with an error.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir "$build" --output-on-failure -j"$jobs" -R '^threads\.|^capi\.'
