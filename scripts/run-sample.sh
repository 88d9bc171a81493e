#!/usr/bin/env bash
# Builds irtemp, writes a sample radiometric file, shows what it holds and
# exports its thermal picture as a false-colour PNG.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target irtemp make_sample irtemp_cli irtemp_media
mkdir -p out
build/tools/make_sample/make_sample --exif out/sample.jpg
build/tools/irtemp_cli/irtemp info out/sample.jpg
build/tools/irtemp_cli/irtemp stats out/sample.jpg
build/tools/irtemp_cli/irtemp export out/sample.jpg -o out/sample.png --force  # a run again replaces it
echo "thermal picture: out/sample.png"
