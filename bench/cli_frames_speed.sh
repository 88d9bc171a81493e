#!/usr/bin/env bash
# `irtemp stats FILE --all-frames` over a sequence of 1000 frames (40 MB)
# written by make_sample --frames, against `cat FILE > /dev/null` plus the
# whole-frame conversion of every frame, in the same run
# (bench/cli_frames_speed.cpp). A Release build of its own.
#   bash bench/cli_frames_speed.sh [FRAMES [ROUNDS]]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DIRTEMP_BUILD_TESTS=OFF > /dev/null
cmake --build build-bench --target irtemp_cli make_sample cli_frames_speed
sequence=$(mktemp --suffix=.jpg)
trap 'rm -f "$sequence"' EXIT
build-bench/tools/make_sample/make_sample --frames "${1:-1000}" "$sequence"
build-bench/bench/cli_frames_speed build-bench/tools/irtemp_cli/irtemp "$sequence" "${2:-7}"
