#!/usr/bin/env bash
# Builds everything a release of irtemp holds into dist/ (emptied first; no
# other script writes there), from fresh build directories under
# build-package/:
#   <package>_<version>-1_<arch>.deb    the Debian packages (CPack):
#                                       libirtemp<soversion> (the exports),
#                                       libirtemp-c<soversion> (the C
#                                       interface), libirtemp-dev, irtemp
#   irtemp-<version>-windows.zip        irtemp.dll and irtemp_c.dll, 32-bit
#                                       (x86/) and 64-bit (x64/), with their
#                                       import libraries, the .def file of the
#                                       seven exports, the C headers and the
#                                       .NET binding's source and README
#   irtemp-<version>.tar.gz             the Python source distribution
#   irtemp-<version>-cp3*-*.whl         the Python wheel, built from it
#   irtemp-<version>-html.tar.gz        the reference documentation, also
#   html/                               unpacked: html/api (Doxygen, the C and
#                                       C++ headers), html/python (pydoc, the
#                                       module's docstrings)
#   SHA256SUMS                          of every file above
#
#   bash scripts/package.sh
#
# IRTEMP_PACKAGE_JOBS sets the build's parallel jobs (default: the cores).
# IRTEMP_PACKAGE_WINDOWS_X86 and IRTEMP_PACKAGE_WINDOWS_X64 name existing
# optimised builds of the two mingw-w64 toolchains (CI passes those its
# Windows tests ran with) whose modules go into the archive, brought up to
# date, instead of building them again here.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${IRTEMP_PACKAGE_JOBS:-$(nproc)}
say() { printf '\n== package: %s\n' "$*"; }

bash scripts/install-deps.sh build release

version=$(sed -nE 's/^#define IRTEMP_VERSION_(MAJOR|MINOR|PATCH) ([0-9]+)$/\2/p' include/irtemp_version.h |
          paste -sd.)
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "package: no version in irtemp_version.h" >&2; exit 1; }
# The same bytes from the same commit: file times and the changelog's date.
if git rev-parse --git-dir >/dev/null 2>&1; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
fi

dist=$root/dist
work=$root/build-package
rm -rf "$dist" "$work"
mkdir -p "$dist" "$work"

# Optimised as the tests build (RelWithDebInfo's -O2) without debug
# information in what users install.
release_flags=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
               "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG"
               -DIRTEMP_BUILD_TESTS=OFF -DIRTEMP_BUILD_BENCH=OFF -DIRTEMP_BUILD_PYTHON=OFF -DIRTEMP_WERROR=ON)

say "the Linux build and its Debian packages"
native=$work/native
cmake -S . -B "$native" "${release_flags[@]}" -DCMAKE_INSTALL_PREFIX=/usr -DIRTEMP_DOCS=ON
cmake --build "$native" -j"$jobs"
(cd "$native" && cpack -G DEB -B "$native/cpack")
cp "$native"/cpack/*.deb "$dist/"
lintian_log=$native/lintian.txt
lintian --fail-on error "$dist"/*.deb | tee "$lintian_log"

say "the Windows modules"
windows=$work/windows/irtemp-$version-windows
mkdir -p "$windows/include"
for target in "x86 i686" "x64 x86_64"; do
  read -r arch cpu <<<"$target"
  toolchain=cmake/toolchain-$cpu-w64-mingw32.cmake
  reuse_var=IRTEMP_PACKAGE_WINDOWS_${arch^^}
  if [[ -n "${!reuse_var:-}" ]]; then
    build=$(realpath "${!reuse_var}")
    cache=$build/CMakeCache.txt
    grep -q "^CMAKE_TOOLCHAIN_FILE:.*/$(basename "$toolchain")\$" "$cache" &&
      grep -qE '^CMAKE_BUILD_TYPE:STRING=(Release|RelWithDebInfo)$' "$cache" ||
      { echo "package: $reuse_var=$build is no optimised build of $toolchain" >&2; exit 1; }
    cmake --build "$build" -j"$jobs" --target irtemp irtemp_c
    stage=$work/windows-$arch-stage
  else
    build=$work/windows-$arch
    cmake -S . -B "$build" "${release_flags[@]}" -DCMAKE_TOOLCHAIN_FILE="$root/$toolchain" -DIRTEMP_BUILD_TOOLS=OFF
    cmake --build "$build" -j"$jobs"
    stage=$build/stage
  fi
  # Only what a host needs: the modules, import libraries and headers
  # (a build of the tests holds nothing else that installs).
  for component in Runtime CRuntime Development; do
    cmake --install "$build" --prefix "$stage" --strip --component "$component"
  done
  mkdir -p "$windows/$arch"
  cp "$stage"/bin/*.dll "$stage"/lib/*.dll.a "$windows/$arch/"
  cp "$stage"/include/*.h "$windows/include/"
  for f in irtemp.dll libirtemp.dll.a irtemp_c.dll libirtemp_c.dll.a; do
    [[ -f "$windows/$arch/$f" ]] || { echo "package: the $arch build installed no $f" >&2; exit 1; }
  done
done
cp src/exports/irtemp.def "$windows/"
cp scripts/windows-archive/README.txt "$windows/"
mkdir -p "$windows/dotnet"
(cd bindings/dotnet && git ls-files -z . 2>/dev/null || find . -type f -print0) |
  (cd bindings/dotnet && xargs -0 cp --parents -t "$windows/dotnet")
cp docs/dotnet.md "$windows/dotnet/README.md"
# Stored times from SOURCE_DATE_EPOCH, names in order: the same archive
# from the same commit.
find "$windows" -exec touch -h -d "@${SOURCE_DATE_EPOCH:-0}" {} +
(cd "$work/windows" && find "irtemp-$version-windows" -print | LC_ALL=C sort |
   zip -X -q -@ "$dist/irtemp-$version-windows.zip")

say "the Python source distribution and wheel"
/usr/bin/python3 -m build --sdist --no-isolation --outdir "$dist" .
venv=$work/venv
/usr/bin/python3 -m venv --system-site-packages "$venv"
CMAKE_BUILD_PARALLEL_LEVEL=$jobs "$venv/bin/pip" wheel --no-build-isolation --no-deps --no-index --no-cache-dir \
  -w "$dist" "$dist/irtemp-$version.tar.gz"
"$venv/bin/pip" install --no-deps --no-index --no-cache-dir "$dist"/irtemp-"$version"-*.whl

say "the reference documentation"
html=$dist/html
mkdir -p "$html"
cmake --build "$native" --target irtemp_docs
cp -r "$native/docs/html" "$html/api"
mkdir -p "$html/python"
site=$("$venv/bin/python" -c 'import irtemp, os; print(os.path.dirname(os.path.dirname(irtemp.__file__)))')
(cd "$html/python" && "$venv/bin/python" -m pydoc -w irtemp >/dev/null)
# The page links the module's file where this build installed it; name it
# as it lies in the package instead.
sed -i "s|$site/||g" "$html/python/irtemp.html"
find "$html" -exec touch -h -d "@${SOURCE_DATE_EPOCH:-0}" {} +
(cd "$dist" && tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@${SOURCE_DATE_EPOCH:-0}" \
   --transform "s|^html|irtemp-$version-html|" -czf "irtemp-$version-html.tar.gz" html)

say "SHA256SUMS"
(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort |
   xargs sha256sum > SHA256SUMS)
cat "$dist/SHA256SUMS"
