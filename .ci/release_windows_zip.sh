#!/usr/bin/env bash
# The Windows archive as a host developer uses it (part of .ci/release.sh):
#   release_windows_zip.sh ZIP SAMPLE NATIVE_BUILD HOSTS_DIR
# unpacks ZIP and checks that it holds what a host developer needs: for x86
# (32-bit) and x64 (64-bit) irtemp.dll and irtemp_c.dll with their import
# libraries, the headers, irtemp.def of the seven exports, the C# binding's
# source and README. Then, for each width, the C host HOSTS_DIR/host.c
# (the exports) and HOSTS_DIR/host_c_interface.c (the C interface) are built
# with mingw-w64 against the archive's headers and import libraries, run
# under wine on SAMPLE from the unpacked archive, and their lines compared
# with those of the same hosts built on Linux against NATIVE_BUILD.
set -euo pipefail
zip=$1 sample=$2 native=$3 hosts=$4
fail() { echo "release (Windows archive): $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
top=$(ls -d "$work"/irtemp-*-windows)
[[ -f "$top/irtemp.def" && -f "$top/include/irtemp.h" ]] || fail "the archive lacks irtemp.def or irtemp.h"
[[ "$(grep -cE '^  [A-Za-z_]+$' "$top/irtemp.def")" == 7 ]] || fail "irtemp.def does not list seven exports"
for f in include/irtemp_c.h include/irtemp_version.h README.txt dotnet/README.md \
         dotnet/Irtemp/Irtemp.csproj dotnet/Irtemp/Native.cs dotnet/Irtemp/RadiometricFile.cs \
         x86/irtemp.dll x86/libirtemp.dll.a x86/irtemp_c.dll x86/libirtemp_c.dll.a \
         x64/irtemp.dll x64/libirtemp.dll.a x64/irtemp_c.dll x64/libirtemp_c.dll.a; do
  [[ -f "$top/$f" ]] || fail "the archive lacks $f"
done
# Each module is of its width: PE32 in x86/, PE32+ (x86-64) in x64/.
for dll in irtemp irtemp_c; do
  file -b "$top/x86/$dll.dll" | grep -q '^PE32 .*Intel 80386' || fail "x86/$dll.dll is $(file -b "$top/x86/$dll.dll")"
  file -b "$top/x64/$dll.dll" | grep -q '^PE32+ .*x86-64' || fail "x64/$dll.dll is $(file -b "$top/x64/$dll.dll")"
done

# linux_lines NAME LIBDIR LIBRARY: the host's own lines ("host: ..."; the library's
# trace lines name the file in each system's own way) when built on Linux.
linux_lines() {
  gcc -std=c99 -I"$top/include" "$hosts/$1.c" -L"$2" -l"$3" -o "$work/$1-linux" -lm
  LD_LIBRARY_PATH="$2" "$work/$1-linux" "$sample" | grep '^host:' >"$work/$1-linux.txt"
  [[ -s "$work/$1-linux.txt" ]] || fail "the Linux $1 printed nothing"
}
hosts_run=(host host_c_interface)
linux_lines host "$native/src/exports" irtemp
linux_lines host_c_interface "$native/src/c_interface" irtemp_c

export WINEPREFIX=$work/wine WINEDEBUG=-all
tested=0
for arch in x86 x64; do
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
((tested == 2)) || fail "tested $tested widths, not 2"
