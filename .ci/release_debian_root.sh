#!/usr/bin/env bash
# The Debian packages in a fresh Debian 12 root (part of .ci/release.sh):
#   release_debian_root.sh BASE_TAR ROOT APT_ARCHIVES MIRROR REPO VERSION DEB...
# unpacks the debootstrap BASE_TAR into ROOT (emptied first), installs the
# packages there with apt-get from Debian's archive alone, uses them as a
# user does, purges them and checks that none of their files remain.
# APT_ARCHIVES keeps the downloaded .debs between runs.
set -euo pipefail
base=$1 root=$2 archives=$3 mirror=$4 repo=$5 version=$6
shift 6
debs=("$@")
fail() { echo "release (Debian root): $*" >&2; exit 1; }

rm -rf "$root"
mkdir -p "$root" "$archives/partial"
tar -C "$root" -xf "$base"
# Debian's archive alone, as a user's fresh system has it.
rm -f "$root"/etc/apt/sources.list.d/*
printf 'deb %s bookworm main\ndeb %s bookworm-updates main\n' "$mirror" "$mirror" >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/tmp/debs" "$root/tmp/consumer"
cp "${debs[@]}" "$root/tmp/debs/"
cp -r "$repo/tests/consumer/project" "$repo/tests/consumer/hosts" "$root/tmp/consumer/"

# Everything runs in a mount namespace of its own: /proc, /dev and the
# archive cache are mounted for the root and gone when it ends.
unshare --mount --propagation private bash -s "$root" "$archives" "$version" <<'INSIDE'
set -euo pipefail
root=$1 archives=$2 version=$3
fail() { echo "release (Debian root): $*" >&2; exit 1; }
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --bind "$archives" "$root/var/cache/apt/archives"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
              DEBIAN_FRONTEND=noninteractive "$@"; }

in_root apt-get update -qq
# Our packages and what they depend on, from Debian's archive.
in_root sh -c 'cd /tmp/debs && apt-get install -y -q --no-install-recommends ./*.deb'
for p in $(cd "$root/tmp/debs" && for d in *.deb; do dpkg-deb -f "$d" Package; done); do
  in_root dpkg-query -W -f='${Package} ${Version} ${Status}\n' "$p" | grep -q "$version-1 install ok installed" ||
    fail "$p is not installed"
done

# The tool and make_sample as a user runs them.
in_root make_sample --seed 3 /tmp/sample.jpg
in_root irtemp info /tmp/sample.jpg >"$root/tmp/info.txt"
grep -q '^frame  *160 x 120 pixels' "$root/tmp/info.txt" || fail "irtemp info: $(cat "$root/tmp/info.txt")"
in_root irtemp stats /tmp/sample.jpg --json >"$root/tmp/stats.json"
grep -q '"measured": 19200' "$root/tmp/stats.json" || fail "irtemp stats: $(cat "$root/tmp/stats.json")"
[[ "$(in_root irtemp --version)" == "$version" ]] || fail "irtemp --version"
echo "irtemp info and stats work on make_sample's picture"
# The report's drawing module is the tool's: it loads from the tool's
# package, and the libraries' packages hold none of the tool's modules.
in_root irtemp report /tmp/sample.jpg -o /tmp/report.pdf >"$root/tmp/report.txt" 2>&1 ||
  fail "irtemp report: $(cat "$root/tmp/report.txt")"
[[ "$(head -c 5 "$root/tmp/report.pdf")" == "%PDF-" ]] || fail "irtemp report wrote no PDF"
in_root dpkg -S /usr/lib/x86_64-linux-gnu/irtemp/irtemp-report.so | grep -q '^irtemp:' ||
  fail "the report module is not the irtemp package's"
echo "irtemp report writes a PDF with the installed module"

# The manual page.
in_root apt-get install -y -q --no-install-recommends man-db >/dev/null
in_root sh -c 'MANPAGER=cat MANWIDTH=80 man irtemp' >"$root/tmp/man.txt" 2>&1 || fail "man irtemp: $(cat "$root/tmp/man.txt")"
grep -q 'measure the radiometric image files' "$root/tmp/man.txt" || fail "man irtemp shows no page"
grep -q -- '--summary' "$root/tmp/man.txt" || fail "man irtemp lacks the options"
echo "man irtemp shows the page"

# The C interface has a package of its own, named after its soname.
in_root dpkg-query -L "libirtemp-c${version%%.*}" | grep -q '/libirtemp_c\.so\.0$' || fail "libirtemp-c${version%%.*} holds no libirtemp_c.so.0"
in_root dpkg-query -L libirtemp-dev | grep -q '/irtemp_c\.h$' || fail "libirtemp-dev holds no irtemp_c.h"

# C and C++ hosts against the -dev package, with CMake and with pkg-config:
# the exports (host_c, host_cxx), the C++ API (host_api) and the C interface
# (host_c_interface: irtemp::c, pkg-config irtemp-c).
in_root apt-get install -y -q --no-install-recommends cmake make gcc g++ pkg-config >/dev/null
outputs=()
for way in find_package pkg_config; do
  in_root cmake -S /tmp/consumer/project -B /tmp/consumer/build-$way -DIRTEMP_WAY=$way \
    -DIRTEMP_HOSTS_DIR=/tmp/consumer/hosts -DIRTEMP_EXPECTED_VERSION="$version" -DIRTEMP_EXPECTED_PREFIX=/usr >/dev/null
  in_root cmake --build /tmp/consumer/build-$way -j2 >/dev/null
  for host in host_c host_cxx host_api host_c_interface; do
    in_root /tmp/consumer/build-$way/bin/$host /tmp/sample.jpg >"$root/tmp/$way-$host.txt" ||
      fail "$host ($way): $(cat "$root/tmp/$way-$host.txt")"
  done
  echo "hosts built with $way run"
done
# The hosts' own lines ("host: ..."); the library's trace lines name the
# handle's address, which differs from run to run.
for host in host_c host_cxx host_api host_c_interface; do
  for way in find_package pkg_config; do grep '^host' "$root/tmp/$way-$host.txt" >"$root/tmp/$way-$host.lines" || true; done
  [[ -s "$root/tmp/find_package-$host.lines" ]] || fail "$host printed no line of its own"
  cmp -s "$root/tmp/find_package-$host.lines" "$root/tmp/pkg_config-$host.lines" ||
    fail "$host prints differently when built with pkg-config"
done

# Purged, the packages leave no file behind.
paths=$(cd "$root/tmp/debs" && for d in *.deb; do dpkg-deb -c "$d"; done | awk '$1 !~ /^d/ {print $6}' | sed 's|^\.||')
in_root apt-get purge -y -q $(cd "$root/tmp/debs" && for d in *.deb; do dpkg-deb -f "$d" Package; done) >/dev/null
left=()
for p in $paths; do
  if [[ -e "$root$p" || -L "$root$p" ]]; then left+=("$p"); fi
done
for d in /usr/include/irtemp /usr/lib/x86_64-linux-gnu/irtemp /usr/lib/x86_64-linux-gnu/cmake/irtemp \
         /usr/share/doc/irtemp /usr/share/doc/libirtemp-dev; do
  [[ ! -e "$root$d" ]] || left+=("$d/")
done
((${#left[@]} == 0)) || fail "purged, the packages left ${left[*]}"
echo "purged, the packages leave none of their $(wc -w <<<"$paths") files behind"
INSIDE
