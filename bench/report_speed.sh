#!/usr/bin/env bash
# The speed of irtemp report: a report of 100 pictures (each with a set of
# five regions and a spot) on one core, as a PDF and as HTML, beside
# `export --mark` of the same pictures with the same regions in one process:
# the per-picture cost of a report against that of its marked picture. A
# Release build of its own; the best of 5 runs of each.
#   bash bench/report_speed.sh [PICTURES]
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-100}
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DIRTEMP_BUILD_TESTS=OFF > /dev/null
cmake --build build-bench --target irtemp_cli irtemp_media irtemp_report make_sample > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pictures" "$work/marked"
build-bench/tools/make_sample/make_sample --exif "$work/sample.jpg"
set='{"regions": [{"shape": "rect", "coordinates": "40,60,44,36", "label": "torso"},
 {"shape": "ellipse", "coordinates": "62,30,13,16", "label": "head"},
 {"shape": "polygon", "coordinates": "120,62,134,62,134,98,120,98"},
 {"shape": "line", "coordinates": "10,30 120,115"}, {"shape": "rect", "coordinates": "0,0,20,20"},
 {"shape": "spot", "coordinates": "100,30", "label": "tip"}], "comment": "A comment of the inspection."}'
for i in $(seq -w 1 "$n"); do
  cp "$work/sample.jpg" "$work/pictures/IMG_$i.jpg"
  printf '%s\n' "$set" > "$work/pictures/IMG_$i.irtemp.json"
done
tool=build-bench/tools/irtemp_cli/irtemp
best() {  # best of 5 wall-clock runs of the command, in seconds
  local best_ns=
  for _ in 1 2 3 4 5; do
    local t0 t1
    t0=$(date +%s%N)
    taskset -c 0 "$@" > /dev/null
    t1=$(date +%s%N)
    local ns=$((t1 - t0))
    if [ -z "$best_ns" ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns; fi
  done
  awk -v ns="$best_ns" 'BEGIN { printf "%.3f", ns / 1e9 }'
}
pdf=$(best "$tool" report "$work/pictures" -o "$work/r.pdf" --force --jobs 1 --quiet)
html=$(best "$tool" report "$work/pictures" -o "$work/r.html" --force --jobs 1 --quiet)
marked=$(best "$tool" export "$work/pictures" -o "$work/marked" --format png --mark --force --jobs 1 --quiet \
  --rect 40,60,44,36 --ellipse 62,30,13,16 --polygon 120,62,134,62,134,98,120,98 --rect 0,0,20,20 --spot 100,30)
awk -v n="$n" -v pdf="$pdf" -v html="$html" -v marked="$marked" 'BEGIN {
  printf "report of %d pictures on one core: PDF %.3f s (goal <= 3 s), HTML %.3f s\n", n, pdf, html
  printf "per picture: PDF %.2f ms, HTML %.2f ms, export --mark %.2f ms: %.2f x and %.2f x the marked picture\n",
    pdf / n * 1000, html / n * 1000, marked / n * 1000, pdf / marked, html / marked
}'
ls -l "$work/r.pdf" "$work/r.html" | awk '{ print $5, $9 }' | sed "s|$work/||"
