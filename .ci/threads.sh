#!/usr/bin/env bash
# ThreadSanitizer: the library and the tests that call its exports built
# with -fsanitize=thread, then the thread tests (tests/threads), the C-ABI
# tests (tests/capi) and the C interface's tests (tests/c_interface) run
# under it. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
build=build-tsan

bash scripts/install-deps.sh

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DIRTEMP_WERROR=ON -DIRTEMP_SANITIZE_THREAD=ON \
  -DIRTEMP_BUILD_TOOLS=OFF -DIRTEMP_BUILD_BENCH=OFF
# Only the programs whose tests run here: those of the thread tests, of
# the C-ABI suite and of the C interface.
mapfile -t targets < <(ninja -C "$build" -t targets all | grep EXECUTABLE_LINKER | cut -d: -f1 |
                       grep -vE '\.cmake$' | grep -E '(thread|capi|c_interface)[^/]*$' | xargs -n1 basename)
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "threads: no thread or C-ABI test programs in $build" >&2
  exit 1
fi
cmake --build "$build" -j"$jobs" --target "${targets[@]}"
# halt_on_error: the first report ends the test program with an error.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir "$build" --output-on-failure -j"$jobs" -R '^threads\.|^capi\.|^c_interface\.'
