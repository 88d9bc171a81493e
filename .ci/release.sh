#!/usr/bin/env bash
# The release as its users get it: scripts/package.sh builds every artefact
# into dist/ once, then each is installed and used the way its user would.
#   1. SHA256SUMS checks, and one version names every artefact.
#   2. The Debian packages install with `apt-get install ./*.deb` into a
#      fresh minimal Debian 12 root (debootstrap, Debian's archive only);
#      there make_sample writes a sample, irtemp info and irtemp stats read
#      it, a C and a C++ host build against the -dev package with CMake and
#      with pkg-config and run, and `man irtemp` shows the page. Purging the
#      packages leaves no file of theirs behind.
#   3. The wheel installs into a fresh venv and measures the sample as the
#      C exports of the Linux build do, pixel for pixel.
#   4. The Windows archive, unpacked, serves a C host built against its
#      headers and import library under wine, for each module it holds
#      (32-bit, and 64-bit where built); the host prints what the same host
#      prints on Linux.
#   5. pip left no build directory or egg-info in the source tree.
#
#   build-release/debian-base.tar   the debootstrap of Debian 12, made once
#                                   and reused (delete it for a fresh one)
#   build-release/apt-archives      the .debs the root downloads, kept
#   IRTEMP_RELEASE_MIRROR           the Debian mirror (default deb.debian.org)
#   IRTEMP_RELEASE_REUSE_DIST=1     test dist/ as it is (no package.sh)
#   IRTEMP_PACKAGE_WINDOWS_X86/X64  passed to package.sh: Windows builds to
#                                   take the archive's modules from
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
work=$repo/build-release
mirror=${IRTEMP_RELEASE_MIRROR:-http://deb.debian.org/debian}
mkdir -p "$work"
step() { printf '\n==== release: %s\n' "$*"; }
fail() { echo "release: $*" >&2; exit 1; }

bash scripts/install-deps.sh build release
if [[ "${IRTEMP_RELEASE_REUSE_DIST:-}" != 1 ]]; then
  bash scripts/package.sh
fi
dist=$repo/dist
version=$(sed -nE 's/^#define IRTEMP_VERSION_(MAJOR|MINOR|PATCH) ([0-9]+)$/\2/p' include/irtemp_version.h | paste -sd.)
native=$repo/build-package/native

step "checksums and versions"
(cd "$dist" && sha256sum -c SHA256SUMS)
mapfile -t debs < <(ls "$dist"/*.deb)
((${#debs[@]} >= 3)) || fail "expected at least 3 Debian packages, found ${#debs[@]}"
for deb in "${debs[@]}"; do
  [[ "$(dpkg-deb -f "$deb" Version)" == "$version-1" ]] || fail "$deb is not version $version-1"
  [[ "$(basename "$deb")" == *_"$version"-1_*.deb ]] || fail "$deb is not named for $version"
done
for f in "irtemp-$version-windows.zip" "irtemp-$version.tar.gz" "irtemp-$version-html.tar.gz"; do
  [[ -f "$dist/$f" ]] || fail "dist/ has no $f"
done
mapfile -t wheels < <(ls "$dist"/irtemp-"$version"-*.whl)
((${#wheels[@]} == 1)) || fail "expected one wheel of $version, found ${#wheels[@]}"
[[ -f "$dist/html/api/index.html" && -f "$dist/html/python/irtemp.html" ]] || fail "dist/html is incomplete"
[[ "$("$native/tools/irtemp_cli/irtemp" --version)" == "$version" ]] || fail "irtemp --version is not $version"
[[ "$("$native/tools/make_sample/make_sample" --version)" == "$version" ]] || fail "make_sample --version is not $version"

step "the source tree after pip"
leftovers=$(git status --porcelain --ignored -- build-python-setuptools 'python/*.egg-info' '*.egg-info' | head -5)
[[ -z "$leftovers" ]] || fail "the source tree holds what pip left: $leftovers"

sample=$work/sample.jpg
"$native/tools/make_sample/make_sample" "$sample"

step "the Debian packages in a fresh Debian 12"
base=$work/debian-base.tar
if [[ ! -f "$base" ]]; then
  rm -rf "$work/debootstrap"
  debootstrap --variant=minbase bookworm "$work/debootstrap" "$mirror"
  tar -C "$work/debootstrap" -cf "$base.part" .
  mv "$base.part" "$base"
  rm -rf "$work/debootstrap"
fi
bash .ci/release_debian_root.sh "$base" "$work/root" "$work/apt-archives" "$mirror" "$repo" "$version" "${debs[@]}"

step "the wheel in a fresh venv"
venv=$(mktemp -d)
trap 'rm -rf "$venv"' EXIT
/usr/bin/python3 -m venv --system-site-packages "$venv/env"
"$venv/env/bin/pip" install --no-deps --no-index --no-cache-dir "${wheels[0]}"
(cd "$venv" && "$venv/env/bin/python" - "$sample" "$native/src/exports/libirtemp.so" "$version" <<'PY'
import ctypes, sys
import numpy as np
import irtemp

sample, library, version = sys.argv[1:]
assert irtemp.__version__ == version, (irtemp.__version__, version)
assert "site-packages" in irtemp.__file__, irtemp.__file__
exports = ctypes.CDLL(library)
exports.FPGA_open.restype = ctypes.c_void_p
exports.FPGA_open.argtypes = [ctypes.c_char_p]
exports.getSpotTemp.restype = ctypes.c_float
exports.getSpotTemp.argtypes = [ctypes.c_void_p, ctypes.c_uint16]
exports.FPGA_close.argtypes = [ctypes.c_void_p]
handle = exports.FPGA_open(sample.encode())
assert handle, "the exports cannot open the sample"
with irtemp.open(sample) as f:
    t = f.temperatures()
    ad = np.asarray(f.ad)
    expected = np.array([[exports.getSpotTemp(handle, int(v)) for v in row] for row in ad], dtype=np.float32)
exports.FPGA_close(handle)
assert t.shape == (120, 160), t.shape
assert t.tobytes() == expected.tobytes(), "the wheel's temperatures differ from the exports'"
print("wheel: %d pixels as the exports measure them, %.3f ... %.3f C" % (t.size, t.min(), t.max()))
PY
) 2>&1 | grep -v '^FPGA_\|^getSpotTemp\|^ *$' || fail "the wheel does not measure as the exports do"

step "the Windows archive under wine"
bash .ci/release_windows_zip.sh "$dist/irtemp-$version-windows.zip" "$sample" "$native" "$repo/tests/consumer/hosts"

step "all release checks passed"
