#!/usr/bin/env bash
# Memcheck over the programs that drive the library through its C interface:
# the C-ABI tests (tests/capi), the C interface's suites (tests/c_interface),
# the hostile tests (tests/hostile) and the replay of the fuzz corpus, built without sanitizers in their own build
# directory. Any memcheck error, and any definite or indirect leak, fails.
#
#   IRTEMP_VALGRIND_JOBS  programs checked at once (default: the cores, at most 4)
set -euo pipefail
cd "$(dirname "$0")/.."

cores=$(nproc)
jobs=${IRTEMP_VALGRIND_JOBS:-$((cores < 4 ? cores : 4))}
# IRTEMP_VALGRIND_BUILD names a build to reuse (CI passes the one of the
# README's test command, which is built the same way); otherwise a build of
# its own.
build=${IRTEMP_VALGRIND_BUILD:-build-valgrind}

bash scripts/install-deps.sh valgrind

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIRTEMP_SANITIZE=OFF -DIRTEMP_BUILD_BENCH=OFF -DIRTEMP_WERROR=ON
fi
if grep -q '^IRTEMP_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "valgrind: $build is a sanitizer build; valgrind needs a plain one" >&2
  exit 1
fi
# Only the programs checked here, with the libraries they load; a build
# that is not Ninja's is built whole.
targets=()
if [[ -f "$build/build.ninja" ]]; then
  mapfile -t targets < <(ninja -C "$build" -t targets all | grep EXECUTABLE_LINKER | cut -d: -f1 | grep -v '\.cmake$' |
    grep -E '^tests/(capi|hostile)/[^/]+$|^tests/c_interface/c_interface_(test|fixture_writer)$|^tests/fuzz/irtemp_fuzz_(replay|seeds)$' |
    xargs -n1 basename)
  if [[ ${#targets[@]} -eq 0 ]]; then
    echo "valgrind: no C-ABI, C interface or hostile test programs in $build" >&2
    exit 1
  fi
  targets=(--target irtemp irtemp_c "${targets[@]}")
fi
cmake --build "$build" -j"$cores" "${targets[@]}"

logs="$build/valgrind-logs"
rm -rf "$logs"
mkdir -p "$logs"
"$build/tests/fuzz/irtemp_fuzz_seeds" "$logs/seeds"
"$build/tests/capi/capi_c_host_fixture" "$logs/c_host_sample.ir"

# One command line per program checked.
commands="$logs/commands"
: >"$commands"
for dir in "$build/tests/capi" "$build/tests/hostile"; do
  find "$dir" -maxdepth 1 -type f -executable -name '*_test' | sort >>"$commands"
done
if ! [[ -s "$commands" ]]; then
  echo "valgrind: no test programs found under $build/tests" >&2
  exit 1
fi
echo "$build/tests/capi/capi_c_host $logs/c_host_sample.ir" >>"$commands"
# The C interface's suites, each in a directory of fixture files of its own
# (they write copies beside them).
for suite in $("$build/tests/c_interface/c_interface_test" --list); do
  mkdir -p "$logs/c_interface_$suite"
  "$build/tests/c_interface/c_interface_fixture_writer" "$logs/c_interface_$suite"
  echo "$build/tests/c_interface/c_interface_test $suite $logs/c_interface_$suite" >>"$commands"
done
echo "$build/tests/fuzz/irtemp_fuzz_replay tests/fuzz/corpus $logs/seeds" >>"$commands"

# The cycle test repeats what memcheck checks once; a few thousand cycles
# suffice under it.
export IRTEMP_HOSTILE_CYCLES=2000
check() {
  local name log
  local words
  read -r -a words <<<"$1"
  # A program run more than once is told apart by its first argument.
  name=$(basename "${words[0]}")${words[1]:+_$(basename "${words[1]}")}
  log="$logs/$name.log"
  # shellcheck disable=SC2086 # the command line is split on purpose
  if valgrind --tool=memcheck --error-exitcode=1 --leak-check=full \
       --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
       $1 >"$log" 2>&1; then
    echo "valgrind: $name passed"
  else
    echo "valgrind: $name FAILED (see $log)"
    tail -n 40 "$log"
    return 1
  fi
}
export -f check
export logs

status=0
xargs -P "$jobs" -I{} bash -c 'check "$@"' _ {} <"$commands" || status=$?
total=$(wc -l <"$commands")
failed=$({ grep -lE '^==[0-9]+== ERROR SUMMARY: [1-9]' "$logs"/*.log 2>/dev/null || true; } | wc -l)
if ((status != 0)); then
  echo "valgrind: FAILED ($total programs, $failed with errors)"
  exit 1
fi
echo "valgrind: $total programs, no error and no leak"
