#!/usr/bin/env bash
# Builds irtemp with its tests and runs them, the viewer's browser tests
# included: their node modules come from the committed lock file (npm ci,
# no browser download), and a missing browser or module fails them instead
# of skipping them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
(cd tests/view && npm ci --no-audit --no-fund)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIRTEMP_WERROR=ON
cmake --build build -j"$(nproc)"
IRTEMP_VIEW_REQUIRE=1 ctest --test-dir build --output-on-failure -j"$(nproc)"
