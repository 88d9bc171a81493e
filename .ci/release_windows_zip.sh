#!/usr/bin/env bash
# The Windows archive as a host developer uses it (part of .ci/release.sh):
#   release_windows_zip.sh ZIP SAMPLE NATIVE_BUILD HOSTS_DIR
# unpacks ZIP, builds the C host HOSTS_DIR/host.c against its headers and
# import library with mingw-w64 for each module it holds (x86: 32-bit, x64:
# 64-bit), runs it under wine on SAMPLE and compares its lines with those of
# the same host built on Linux against the library of NATIVE_BUILD. Where
# the archive holds the C interface (irtemp_c.dll, irtemp_c.h), its host
# HOSTS_DIR/host_c_interface.c is built, run and compared the same way.
set -euo pipefail
zip=$1 sample=$2 native=$3 hosts=$4
fail() { echo "release (Windows archive): $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
top=$(ls -d "$work"/irtemp-*-windows)
[[ -f "$top/irtemp.def" && -f "$top/include/irtemp.h" ]] || fail "the archive lacks irtemp.def or irtemp.h"
[[ "$(grep -cE '^  [A-Za-z_]+$' "$top/irtemp.def")" == 7 ]] || fail "irtemp.def does not list seven exports"

# linux_lines NAME LIBDIR LIBRARY: the host's own lines ("host: ..."; the library's
# trace lines name the file in each system's own way) when built on Linux.
linux_lines() {
  gcc -std=c99 -I"$top/include" "$hosts/$1.c" -L"$2" -l"$3" -o "$work/$1-linux" -lm
  LD_LIBRARY_PATH="$2" "$work/$1-linux" "$sample" | grep '^host:' >"$work/$1-linux.txt"
  [[ -s "$work/$1-linux.txt" ]] || fail "the Linux $1 printed nothing"
}
hosts_run=(host)
linux_lines host "$native/src/exports" irtemp
if [[ -f "$top/include/irtemp_c.h" ]]; then
  hosts_run+=(host_c_interface)
  linux_lines host_c_interface "$native/src/c_interface" irtemp_c
fi

export WINEPREFIX=$work/wine WINEDEBUG=-all
tested=0
for arch in x86 x64; do
  [[ -d "$top/$arch" ]] || continue
  case $arch in x86) cc=i686-w64-mingw32-gcc ;; x64) cc=x86_64-w64-mingw32-gcc ;; esac
  mkdir -p "$work/run-$arch"
  cp "$top/$arch"/*.dll "$work/run-$arch/"
  cp "$sample" "$work/run-$arch/sample.jpg"
  for name in "${hosts_run[@]}"; do
    library=irtemp
    [[ $name == host ]] || library=irtemp_c
    $cc -std=c99 -Wall -Wextra -Werror -I"$top/include" "$hosts/$name.c" -L"$top/$arch" -l$library \
      -o "$work/run-$arch/$name.exe"
    (cd "$work/run-$arch" && wine "$name.exe" sample.jpg) | tr -d '\r' | grep '^host:' >"$work/$name-$arch.txt" ||
      fail "the $arch $name failed under wine"
    diff -u "$work/$name-linux.txt" "$work/$name-$arch.txt" || fail "the $arch $name prints otherwise than on Linux"
    echo "windows archive: $library.dll ($arch) serves the C host under wine as on Linux"
  done
  tested=$((tested + 1))
done
((tested > 0)) || fail "the archive holds no module"
