#!/usr/bin/env bash
# The reference documentation's build fails on a public name without
# documentation, and takes the comments the headers are written with:
# a small header of each kind through the project's Doxyfile and filter.
#   reference_docs_test.sh DOXYFILE
set -euo pipefail
doxyfile=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# run NAME: Doxygen over $work/NAME/include with the project's settings.
run() {
  local dir=$work/$1
  status=0
  (cat "$doxyfile"; echo "INPUT = $dir/include"; echo "OUTPUT_DIRECTORY = $dir/out";
   echo "WARN_LOGFILE = $dir/warnings.txt"; echo "STRIP_FROM_PATH = $dir/include") |
    (mkdir -p "$dir/out" && doxygen - >/dev/null 2>&1) || status=$?
}
check() { local what=$1; shift; if ! "$@"; then echo "FAIL: $what" >&2; failures=$((failures + 1)); fi; }

mkdir -p "$work/documented/include" "$work/undocumented/include"
cat >"$work/documented/include/sample.hpp" <<'H'
// sample.hpp: a header whose names all have a comment.
#ifndef SAMPLE_HPP
#define SAMPLE_HPP
namespace sample {
// A point of the frame.
struct Point {
  int x = 0;  // column
  int y = 0;  // row
};
// A rectangle of the frame.
struct Box {
  // its corners: left, top, right, bottom, in pixels
  int x0, y0, x1, y1;
};
// The frame's size in pixels.
int width();
int height();
}  // namespace sample
#endif
H
sed -e 's|^int height();|int height();\nint depth();|' "$work/documented/include/sample.hpp" \
  | sed -e 's|^int width();|int width();\n|' >"$work/undocumented/include/sample.hpp"

run documented
check "a documented header passes (status $status): $(cat "$work/documented/warnings.txt" 2>/dev/null)" \
  test "$status" -eq 0
check "the comments are the documentation" grep -rq "The frame&#39;s size in pixels\|The frame's size in pixels" \
  "$work/documented/out/html"
run undocumented
check "an undocumented name fails (status $status)" test "$status" -ne 0
check "the failure names it" grep -q "depth" "$work/undocumented/warnings.txt"

if ((failures)); then exit 1; fi
echo "reference docs: an undocumented public name fails the build"
