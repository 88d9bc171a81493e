#!/usr/bin/env bash
# The Python package as its users install it: a fresh venv of Debian's
# interpreter, `pip install` of the source tree offline (no build isolation,
# no package index), a wheel of the same, the pytest suite against the
# installed package (not a build tree), and the example with its PNG.
#
# A build directory provides what the tests compare the package with: the
# shared library of the C exports, the writer of the fuzz seeds (the damaged
# files of the hostile tests) and the sample tool. IRTEMP_PYTHON_BUILD names
# one to reuse (CI passes the one of the README's test command); otherwise a
# build of its own, build-python-ci.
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

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/tests/fuzz/irtemp_fuzz_seeds" "$scratch/seeds"
# The example plots the sample of the sample tool; should the tool not build,
# the example plots a file of the package's own writer instead.
sample_tool=yes
cmake --build "$build" -j"$jobs" --target make_sample || sample_tool=no
if [ "$sample_tool" = yes ]; then
  "$build/tools/make_sample/make_sample" "$scratch/sample.jpg"
fi

printf '\n== pip install into a fresh venv\n'
venv="$scratch/venv"
/usr/bin/python3 -m venv --system-site-packages "$venv"
# setuptools' own build directory of the tree: a fresh build for a fresh venv.
rm -rf build-python-setuptools
"$venv/bin/pip" install --no-build-isolation --no-index --no-cache-dir .
"$venv/bin/pip" wheel --no-build-isolation --no-deps --no-index --no-cache-dir -w "$scratch/wheels" .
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
(cd "$scratch" && \
  IRTEMP_EXPECTED_MODULE_DIR="$installed" \
  IRTEMP_C_LIBRARY="$repo/$build/src/exports/libirtemp.so" \
  IRTEMP_SEED_DIRS="$scratch/seeds:$repo/tests/fuzz/corpus" \
  MPLBACKEND=Agg MPLCONFIGDIR="$scratch/mpl" \
  "$venv/bin/python" -m pytest -q -p no:cacheprovider -rs "$repo/python/tests")

printf '\n== the example\n'
if [ "$sample_tool" = no ]; then
  echo "make_sample does not build: the example plots a file of irtemp.write"
  "$venv/bin/python" - "$scratch/sample.jpg" <<'PY'
import sys
import numpy as np
import irtemp
y, x = np.mgrid[0:irtemp.FRAME_HEIGHT, 0:irtemp.FRAME_WIDTH]
ad = (15000 + 60 * x + 9000 * np.exp(-((x - 100) ** 2 + (y - 60) ** 2) / 200.0)).astype(np.uint16)
irtemp.write(sys.argv[1], ad, irtemp.Curve([10000, 20000, 30000], [-20, 30, 120]), shutter_shift=0)
PY
fi
(cd "$scratch" && MPLCONFIGDIR="$scratch/mpl" \
  "$venv/bin/python" "$repo/python/examples/plot_sample.py" sample.jpg sample_plot.png)
"$venv/bin/python" - "$scratch/sample_plot.png" <<'PY'
import sys
import matplotlib.image
pixels = matplotlib.image.imread(sys.argv[1])
assert pixels.ndim == 3 and min(pixels.shape[:2]) >= 100 and pixels[..., :3].std() > 0.05, pixels.shape
print(sys.argv[1], "decodes:", pixels.shape)
PY
