#!/usr/bin/env bash
# The .NET binding (bindings/dotnet): built with Mono's C# compiler against
# the Linux library and tested with Debian's mono: the binding's tests
# (ending on "N passed, N failed") in a directory of the C interface's
# fixture files, and the example of docs/dotnet.md on the sample, checked
# against the page.
#
#   IRTEMP_DOTNET_BUILD  a native build to reuse (CI passes the README's
#                        test build); otherwise build-dotnet
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
build=${IRTEMP_DOTNET_BUILD:-build-dotnet}
out=$build/dotnet

# The project's packages and Mono (mono-devel: mcs and mono).
bash scripts/install-deps.sh build dotnet

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIRTEMP_WERROR=ON -DIRTEMP_BUILD_BENCH=OFF
fi
cmake --build "$build" -j"$jobs" --target irtemp_c irtemp c_interface_fixture_writer make_sample

rm -rf "$out"
mkdir -p "$out/fixtures"
src=bindings/dotnet
# Warnings are errors, as for the C++ code.
mcs -warnaserror+ -target:library -out:"$out/Irtemp.dll" -doc:"$out/Irtemp.xml" "$src"/Irtemp/*.cs
mcs -warnaserror+ -out:"$out/IrtempTests.exe" -r:"$out/Irtemp.dll" -r:System.Core.dll "$src/tests/Tests.cs"
mcs -warnaserror+ -out:"$out/Example.exe" -r:"$out/Irtemp.dll" "$src/examples/Example.cs"

# The runtime finds libirtemp_c.so (and the exports' libirtemp.so, the
# tests' oracle) through the loader's path.
export LD_LIBRARY_PATH="$PWD/$build/src/c_interface:$PWD/$build/src/exports${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

"$build/tests/c_interface/c_interface_fixture_writer" "$out/fixtures"
status=0
# The exports' trace lines (the oracle's) go to the log; the runner's own
# lines are shown.
mono "$out/IrtempTests.exe" "$out/fixtures" >"$out/tests.log" 2>&1 || status=$?
grep -E '^(passed: |FAILED: |[0-9]+ passed, [0-9]+ failed$)' "$out/tests.log" || true
if ! tail -n 1 "$out/tests.log" | grep -qE '^[0-9]+ passed, 0 failed$'; then
  echo "dotnet: the binding's tests failed (see $out/tests.log)" >&2
  tail -n 20 "$out/tests.log" >&2
  status=1
fi

# The example as docs/dotnet.md shows it, on the sample.
if ! /usr/bin/python3 -c 'import sys; sys.exit(open(sys.argv[1]).read() not in open(sys.argv[2]).read())' \
       "$src/examples/Example.cs" docs/dotnet.md; then
  echo "dotnet: docs/dotnet.md does not show $src/examples/Example.cs as it is" >&2
  status=1
fi
"$build/tools/make_sample/make_sample" "$out/sample.jpg"
mono "$out/Example.exe" "$out/sample.jpg" "$out/sample_copy.jpg" | tee "$out/example.log" || status=$?
if ! grep -qx 'copy: emissivity 0.85, user data "checked on site"' "$out/example.log"; then
  echo "dotnet: the example's copy does not hold the new emissivity and the note" >&2
  status=1
fi
exit $status
