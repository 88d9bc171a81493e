#!/usr/bin/env bash
# The Python package as its users install it: a fresh venv of Debian's
# interpreter, `pip install` of the source tree offline (no build isolation,
# no package index), a wheel of the same, and the pytest suite against the
# installed package (not a build tree), the example's PNG of the sample
# (test_example.py) among it.
#
# A build directory provides what the tests compare the package with (the
# conftest finds them there): the shared library of the C exports, the
# writer of the fuzz seeds (the damaged files of the hostile tests) and the
# sample tool. IRTEMP_PYTHON_BUILD names one to reuse (CI passes the one of
# the README's test command); otherwise a build of its own, build-python-ci.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
jobs=$(nproc)
build=${IRTEMP_PYTHON_BUILD:-build-python-ci}

bash scripts/install-deps.sh

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIRTEMP_WERROR=ON \
    -DIRTEMP_BUILD_BENCH=OFF -DIRTEMP_BUILD_PYTHON=OFF
fi
cmake --build "$build" -j"$jobs" --target irtemp irtemp_fuzz_seeds
build=$(cd "$build" && pwd)

# The sample tool needs libjpeg and libexiv2; should it not build, the tests
# of the samples are skipped, and say so.
cmake --build "$build" -j"$jobs" --target make_sample || true

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

printf '\n== pip install into a fresh venv\n'
venv="$scratch/venv"
/usr/bin/python3 -m venv --system-site-packages "$venv"
# The install and the wheel share one setuptools directory outside the
# source tree: the wheel's CMake build finds the install's up to date and
# compiles nothing again. CMake builds with the cores this script has
# (Python's cpu_count ignores a CPU affinity).
export IRTEMP_PYTHON_BUILD_DIR="$scratch/setuptools" CMAKE_BUILD_PARALLEL_LEVEL=$jobs
"$venv/bin/pip" install --no-build-isolation --no-index --no-cache-dir .
"$venv/bin/pip" wheel --no-build-isolation --no-deps --no-index --no-cache-dir -w "$scratch/wheels" .
# pip builds outside the source tree: nothing of it is left behind here.
left=$(git status --porcelain --ignored -- build-python-setuptools '*.egg-info' 2>/dev/null || true)
if [[ -n "$left" ]]; then
  echo "python: pip left in the source tree: $left" >&2
  exit 1
fi
"$venv/bin/python" - "$scratch/wheels" <<'PY'
import pathlib, sys, zipfile
wheels = list(pathlib.Path(sys.argv[1]).glob("irtemp-*.whl"))
assert len(wheels) == 1, wheels
names = zipfile.ZipFile(wheels[0]).namelist()
for wanted in ("irtemp/__init__.py", "irtemp/__init__.pyi", "irtemp/py.typed"):
    assert wanted in names, (wanted, names)
assert any(n.startswith("irtemp/_irtemp.") and n.endswith(".so") for n in names), names
print("wheel", wheels[0].name, "holds", len(names), "files")
PY

installed=$("$venv/bin/python" -c 'import sysconfig; print(sysconfig.get_paths()["platlib"])')/irtemp

printf '\n== the pytest suite against the installed package\n'
# Run from the scratch directory: nothing of the source tree's python/ is on
# the path but the tests themselves.
(cd "$scratch" && "$venv/bin/python" -B -m pytest -q "$repo/python/tests" \
  --irtemp-build="$build" --irtemp-module-dir="$installed")
