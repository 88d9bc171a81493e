#!/usr/bin/env bash
# The viewer in real browsers: installs Debian's chromium and firefox-esr
# and the node modules of tests/view (npm ci from the committed
# package-lock.json, no browser download), builds the irtemp tool with its
# test helpers and runs the CTest suites view.* (node's test runner driving
# chromium through playwright-core, firefox through puppeteer-core). A missing browser or module fails here instead of
# skipping. Screenshots and downloads of the tests are kept in
# build-view/tests/view/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
# IRTEMP_VIEW_BUILD names a build to reuse; otherwise a build of its own.
build=${IRTEMP_VIEW_BUILD:-build-view}

bash scripts/install-deps.sh

(cd tests/view && npm ci --no-audit --no-fund)

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIRTEMP_BUILD_BENCH=OFF -DIRTEMP_WERROR=ON
fi
cmake --build "$build" -j"$jobs" --target irtemp_cli make_sample irtemp_view_fixture

IRTEMP_VIEW_REQUIRE=1 ctest --test-dir "$build" -R '^view\.' --output-on-failure -j"$jobs"
echo "view: screenshots in $build/tests/view/artifacts"
cat "$build/tests/view/artifacts/speed.txt" 2>/dev/null || true
cat "$build/tests/view/artifacts/memory.txt" 2>/dev/null || true
