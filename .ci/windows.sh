#!/usr/bin/env bash
# The Windows modules: builds irtemp.dll and irtemp_c.dll (the C interface)
# with their import libraries for 32-bit and for 64-bit Windows (mingw-w64)
# and tests each build under wine of its width: the export and import
# tables, the C host that loads irtemp.dll with LoadLibrary, the C
# interface's suites, and the results compared with those of the Linux build
# for the same fixture files.
#
#   build-win/native           native build: the fixture files and the table
#                              of Linux results (target irtemp_linux_reference);
#                              IRTEMP_WINDOWS_NATIVE_BUILD names one to reuse
#                              instead (CI passes the README's test build)
#   build-win                  the 32-bit cross build, tested with ctest under wine
#   build-win64                the 64-bit cross build, tested under wine64
#   <build>/wineprefix         throw-away wine prefix of each build's tests
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
native=${IRTEMP_WINDOWS_NATIVE_BUILD:-build-win/native}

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

# The Windows modules and their tests, 32-bit and 64-bit.
reference="$(realpath "$native")/linux-reference"
status=0
for target in "build-win i686" "build-win64 x86_64"; do
  read -r dir arch <<<"$target"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-$arch-w64-mingw32.cmake" \
    -DIRTEMP_BUILD_TOOLS=OFF -DIRTEMP_BUILD_BENCH=OFF -DIRTEMP_WERROR=ON \
    -DIRTEMP_LINUX_REFERENCE_DIR="$reference" -DIRTEMP_WINDOWS_EXACT=ON
  cmake --build "$dir" -j"$jobs"
  echo "==== $arch: the tests under wine"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" || status=$?
  # The tests leave a wine server behind for a few seconds; wait for it here
  # rather than leave it to outlive the script.
  WINEPREFIX="$PWD/$dir/wineprefix" wineserver -w 2>/dev/null || true
done
exit $status
