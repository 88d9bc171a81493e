#!/usr/bin/env bash
# The Windows module: builds irtemp.dll (32-bit, mingw-w64) with its import
# library and tests it under wine: its export and import tables, the C host
# that loads it with LoadLibrary, and its results compared with those of the
# Linux build for the same fixture files.
#
#   build-win/native           native build: the fixture files and the table
#                              of Linux results (target irtemp_linux_reference);
#                              IRTEMP_WINDOWS_NATIVE_BUILD names one to reuse
#                              instead (CI passes the README's test build)
#   build-win                  the cross build, tested with ctest under wine
#   build-win/wineprefix       throw-away wine prefix of the tests
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
build=build-win
native=${IRTEMP_WINDOWS_NATIVE_BUILD:-$build/native}

# The native build needs the project's own packages; the cross compiler
# and wine come with the windows set.
bash scripts/install-deps.sh build windows

# The Linux results: the fixture files and the table written by the native
# library.
if [[ ! -f "$native/CMakeCache.txt" ]]; then
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DIRTEMP_BUILD_TOOLS=OFF -DIRTEMP_BUILD_BENCH=OFF -DIRTEMP_WERROR=ON
fi
cmake --build "$native" -j"$jobs" --target irtemp_linux_reference

# The Windows module and its tests.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32.cmake \
  -DIRTEMP_BUILD_TOOLS=OFF -DIRTEMP_BUILD_BENCH=OFF -DIRTEMP_WERROR=ON \
  -DIRTEMP_LINUX_REFERENCE_DIR="$(realpath "$native")/linux-reference"
cmake --build "$build" -j"$jobs"

status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" || status=$?

# The tests leave a wine server behind for a few seconds; wait for it here
# rather than leave it to outlive the script.
WINEPREFIX="$PWD/$build/wineprefix" wineserver -w 2>/dev/null || true
exit $status
