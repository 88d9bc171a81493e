#!/usr/bin/env bash
# Fuzzing in CI: builds the libFuzzer target (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in its own build directory and runs it for a
# bounded time over the seed corpus: the committed inputs of tests/fuzz/corpus
# and the generated seeds. Any finding fails: a crash, a broken promise of
# the library, a sanitizer report, a leak, a timeout or running out of
# memory.
#
#   IRTEMP_FUZZ_SECONDS  how long to fuzz (default 60)
#   IRTEMP_FUZZ_WORKERS  fuzzing processes (default: the cores, at most 8)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${IRTEMP_FUZZ_SECONDS:-60}
cores=$(nproc)
workers=${IRTEMP_FUZZ_WORKERS:-$((cores < 8 ? cores : 8))}
build=build-fuzz

# The packages: clang with its sanitizer and fuzzer runtimes, and what the
# build itself needs.
bash scripts/install-deps.sh fuzz

cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIRTEMP_SANITIZE=ON -DIRTEMP_FUZZ=ON -DIRTEMP_BUILD_BENCH=OFF -DIRTEMP_WERROR=ON
cmake --build "$build" -j"$cores" --target irtemp_fuzz irtemp_fuzz_seeds irtemp_view_fuzz

run="$build/fuzz-run"
rm -rf "$run"
mkdir -p "$run/corpus" "$run/artifacts"
"$build/tests/fuzz/irtemp_fuzz_seeds" "$run/seeds"

# The target saves a file per input and syncs it: a scratch directory in
# memory keeps that fast.
if [[ -d /dev/shm && -w /dev/shm ]]; then
  scratch=$(mktemp -d /dev/shm/irtemp-fuzz.XXXXXX)
else
  scratch=$(mktemp -d "$run/scratch.XXXXXX")
fi
trap 'rm -rf "$scratch"' EXIT

status=0
# New inputs go to the first directory, a scratch one; the committed corpus
# is only read. Fork mode counts timeouts and out-of-memory runs as
# findings only when told to.
TMPDIR="$scratch" \
ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$build/tests/fuzz/irtemp_fuzz" \
    -fork="$workers" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict=tests/fuzz/irtemp.dict -artifact_prefix="$run/artifacts/" \
    "$run/corpus" tests/fuzz/corpus "$run/seeds" 2>&1 | tee "$run/fuzz.log" || status=$?

# The viewer's request handling, for a third of the time, from its seeds.
view_seconds=$(( seconds / 3 > 10 ? seconds / 3 : 10 ))
mkdir -p "$run/view-corpus"
TMPDIR="$scratch" \
ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$build/tests/fuzz/irtemp_view_fuzz" \
    -fork="$workers" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
    -max_total_time="$view_seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$run/artifacts/view-" \
    "$run/view-corpus" tests/fuzz/view_corpus 2>&1 | tee "$run/view-fuzz.log" || status=$?

findings=$(find "$run/artifacts" -type f | wc -l)
last=$(grep -E '^#[0-9]+' "$run/fuzz.log" | tail -n 1 || true)
echo "fuzz: ${last:-no statistics}"
if ((status != 0 || findings != 0)); then
  echo "fuzz: FAILED (exit status $status, $findings finding(s) in $run/artifacts)"
  find "$run/artifacts" -type f -print
  exit 1
fi
echo "fuzz: ${seconds} s with $workers workers, no finding; the viewer's requests ${view_seconds} s, no finding"
