#!/bin/sh
# Installs the Debian packages the build and the tests need, when they are missing.
# As root it runs apt-get itself; otherwise it prints the command to run.
# Usage: scripts/deps.sh [bench | fuzz | arm64]
set -e
pkgs="cmake ninja-build g++ make pkg-config qt6-base-dev libgl-dev libsdl2-dev
      libx11-dev libxtst-dev libgtest-dev libgmock-dev xvfb xauth fonts-dejavu-core fonts-dejavu-extra sox
      desktop-file-utils man-db groff-base xdotool imagemagick"
if [ "$1" = "bench" ]; then
    pkgs="$pkgs libbenchmark-dev libfftw3-dev libkissfft-dev sox"
fi
if [ "$1" = "arm64" ]; then
    # The pure tier cross-built for ARM64 and its tests run under user-mode emulation; GoogleTest
    # is built from the sources libgtest-dev ships.
    pkgs="cmake ninja-build make crossbuild-essential-arm64 qemu-user libgtest-dev"
fi
if [ "$1" = "fuzz" ]; then
    pkgs="$pkgs clang libclang-rt-14-dev"
fi
missing=""
for p in $pkgs; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/dev/null || true
    apt-get install -y -q $missing >/dev/null
else
    echo "Missing packages; run as root: apt-get install -y$missing" >&2
    exit 1
fi
