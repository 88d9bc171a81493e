#!/usr/bin/env bash
# Installs the Debian packages that building and testing irtemp needs.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libjpeg62-turbo-dev libpng-dev libtiff-dev libcli11-dev nlohmann-json3-dev libexiv2-dev
          # the tool's tests read its TIFF metadata with programs of their own
          exiv2 libtiff-tools
          # the Python package (python/): Debian's interpreter and modules
          python3 python3-dev python3-venv python3-pip python3-setuptools python3-wheel
          python3-numpy python3-pybind11 pybind11-dev python3-pytest python3-matplotlib
          # irtemp view: its HTTP server, and the browsers of its tests
          libcpp-httplib-dev chromium firefox-esr)
# The viewer's browser tests run under node with npm's modules; a node that
# is there already (from Debian or elsewhere) is used as it is.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
