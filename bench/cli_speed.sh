#!/usr/bin/env bash
# The irtemp tool's speed as whole processes (bench/cli_speed.cpp): start-up
# against a trivial C program, and a survey of FILES different pictures
# (make_sample --seed 1 ... FILES: each its own scene, noise, shutter
# temperature and parameters) in one process with all processors against a
# shell loop of one process per file. A Release build of its own; figures
# from one run.
#   bash bench/cli_speed.sh [FILES [LOOP_FILES]]
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-10000}
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DIRTEMP_BUILD_TESTS=OFF > /dev/null
cmake --build build-bench --target irtemp_cli irtemp_media make_sample cli_speed irtemp_bench_trivial
survey=$(mktemp -d)
trap 'rm -rf "$survey"' EXIT
seq 1 "$files" | xargs -P "$(nproc)" -I{} build-bench/tools/make_sample/make_sample --seed {} "$survey/{}.jpg"
build-bench/bench/cli_speed build-bench/tools/irtemp_cli/irtemp build-bench/bench/irtemp_bench_trivial \
  "$survey" "${2:-500}"
