#!/usr/bin/env bash
# The Windows archive as a host developer uses it (part of .ci/release.sh):
#   release_windows_zip.sh ZIP SAMPLE NATIVE_BUILD HOST_C
# unpacks ZIP, builds the C host HOST_C against its headers and import
# library with mingw-w64 for each module it holds (x86: 32-bit, x64:
# 64-bit), runs it under wine on SAMPLE and compares its lines with those of
# the same host built on Linux against the library of NATIVE_BUILD.
set -euo pipefail
zip=$1 sample=$2 native=$3 host=$4
fail() { echo "release (Windows archive): $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
top=$(ls -d "$work"/irtemp-*-windows)
[[ -f "$top/irtemp.def" && -f "$top/include/irtemp.h" ]] || fail "the archive lacks irtemp.def or irtemp.h"
[[ "$(grep -cE '^  [A-Za-z_]+$' "$top/irtemp.def")" == 7 ]] || fail "irtemp.def does not list seven exports"

# The host's own lines ("host: ..."); the library's trace lines name the
# file in each system's own way.
gcc -std=c99 -I"$top/include" "$host" -L"$native/src/exports" -lirtemp -o "$work/host-linux" -lm
LD_LIBRARY_PATH="$native/src/exports" "$work/host-linux" "$sample" | grep '^host:' >"$work/linux.txt"
[[ -s "$work/linux.txt" ]] || fail "the Linux host printed nothing"

export WINEPREFIX=$work/wine WINEDEBUG=-all
tested=0
for arch in x86 x64; do
  [[ -d "$top/$arch" ]] || continue
  case $arch in x86) cc=i686-w64-mingw32-gcc ;; x64) cc=x86_64-w64-mingw32-gcc ;; esac
  mkdir -p "$work/run-$arch"
  $cc -std=c99 -Wall -Wextra -Werror -I"$top/include" "$host" -L"$top/$arch" -lirtemp -o "$work/run-$arch/host.exe"
  cp "$top/$arch"/*.dll "$work/run-$arch/"
  cp "$sample" "$work/run-$arch/sample.jpg"
  (cd "$work/run-$arch" && wine host.exe sample.jpg) | tr -d '\r' | grep '^host:' >"$work/$arch.txt" ||
    fail "the $arch host failed under wine"
  diff -u "$work/linux.txt" "$work/$arch.txt" || fail "the $arch host prints otherwise than on Linux"
  echo "windows archive: the $arch module serves the C host under wine as on Linux"
  tested=$((tested + 1))
done
((tested > 0)) || fail "the archive holds no module"
