#!/usr/bin/env bash
# Installs the Debian packages that building and testing irtemp needs: the
# one install script of the project, used by the test command and by every
# CI script.
#
#   bash scripts/install-deps.sh [SET...]
#
# SET is one or more of (default: build)
#   build     building the project and running its suites (scripts/test.sh)
#   fuzz      clang with its sanitizer and fuzzer runtimes (.ci/fuzz.sh)
#   valgrind  valgrind (.ci/valgrind.sh)
#   windows   the mingw-w64 cross compilers and wine, 32- and 64-bit
#             (.ci/windows.sh)
#   dotnet    Mono's C# compiler and runtime (.ci/dotnet.sh)
#   release   what scripts/package.sh and .ci/release.sh need: Debian
#             packaging tools, debootstrap, the documentation generators,
#             zip, and the Windows set
# Only packages that are not installed yet are installed, after one apt-get
# update. When another apt-get or dpkg holds the package system's lock, the
# script says so and waits for it, up to IRTEMP_APT_WAIT seconds (default
# 900), trying again every IRTEMP_APT_RETRY seconds (default 5).
set -euo pipefail

apt_get=${IRTEMP_APT_GET:-apt-get}
wait_seconds=${IRTEMP_APT_WAIT:-900}
retry_seconds=${IRTEMP_APT_RETRY:-5}

build_packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
                libjpeg62-turbo-dev libpng-dev libtiff-dev libcli11-dev nlohmann-json3-dev libexiv2-dev
                # the tool's tests read its TIFF metadata and the sample's EXIF
                # with programs of their own, and the manual page with groff
                exiv2 libtiff-tools libimage-exiftool-perl groff-base
                # the Python package (python/): Debian's interpreter and modules
                python3 python3-dev python3-venv python3-pip python3-setuptools python3-wheel
                python3-numpy python3-pybind11 pybind11-dev python3-pytest python3-matplotlib
                # irtemp view: its HTTP server, and the browsers of its tests
                libcpp-httplib-dev chromium firefox-esr
                # irtemp report: cairo and pango draw the PDF in DejaVu Sans;
                # its tests read it back with poppler's programs and qpdf
                libcairo2-dev libpango1.0-dev fonts-dejavu-core poppler-utils qpdf)
# The viewer's browser tests run under node with npm's modules; a node that
# is there already (from Debian or elsewhere) is used as it is.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  build_packages+=(nodejs npm)
fi
fuzz_packages=(clang libclang-rt-14-dev cmake ninja-build libgtest-dev)
valgrind_packages=(valgrind cmake ninja-build g++ libgtest-dev)
# wine32 is an i386 package: the package lists must know that architecture.
windows_packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64)
dotnet_packages=(mono-devel)
release_packages=(dpkg-dev fakeroot lintian debootstrap doxygen python3-build zip unzip file man-db
                  "${windows_packages[@]}")

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

# apt-get with the given arguments; while its failure says that another
# process holds the lock, waits and tries again, at most wait_seconds long.
apt_get_waiting() {
  local started=$SECONDS said=no log status
  log=$(mktemp)
  while true; do
    status=0
    # apt-get's errors into the log first and then onto standard error, so
    # that the log is whole when it is read (a tee in a process substitution
    # may still be writing it).
    DEBIAN_FRONTEND=noninteractive $SUDO "$apt_get" "$@" 2>"$log" || status=$?
    cat "$log" >&2
    if [ "$status" -eq 0 ]; then
      rm -f "$log"
      return 0
    fi
    if ! grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' "$log"; then
      rm -f "$log"
      return "$status"
    fi
    if (( SECONDS - started >= wait_seconds )); then
      echo "install-deps: another apt-get or dpkg still holds the package lock after ${wait_seconds} s; giving up" >&2
      rm -f "$log"
      return "$status"
    fi
    if [ "$said" = no ]; then
      echo "install-deps: another apt-get or dpkg holds the package lock; waiting for it (at most ${wait_seconds} s)" >&2
      said=yes
    fi
    sleep "$retry_seconds"
  done
}

sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=(build)
packages=()
for set in "${sets[@]}"; do
  case "$set" in
    build) packages+=("${build_packages[@]}") ;;
    fuzz) packages+=("${fuzz_packages[@]}") ;;
    valgrind) packages+=("${valgrind_packages[@]}") ;;
    windows) packages+=("${windows_packages[@]}") ;;
    dotnet) packages+=("${dotnet_packages[@]}") ;;
    release) packages+=("${release_packages[@]}") ;;
    *) echo "install-deps: unknown set '$set': give build, fuzz, valgrind, windows, dotnet or release" >&2; exit 2 ;;
  esac
done

need_update=no
for p in "${packages[@]}"; do
  if [[ "$p" == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
    need_update=yes
  fi
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ "$need_update" = yes ]; then
  apt_get_waiting update
fi
# wine works as Debian means it with its recommended packages (fonts, the
# helpers of its prefix); everything else without them.
recommends=(--no-install-recommends)
for set in "${sets[@]}"; do
  [[ "$set" != windows && "$set" != release ]] || recommends=()
done
if [ ${#missing[@]} -gt 0 ]; then
  apt_get_waiting install -y "${recommends[@]}" "${missing[@]}"
fi
