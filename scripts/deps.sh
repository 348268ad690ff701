#!/bin/sh
# Installs the Debian packages that building and running the programs need, when they are missing,
# and with an argument those of a development task as well.
# As root it runs apt-get itself; otherwise it prints the command to run.
# Usage: scripts/deps.sh [test | bench | fuzz | arm64]
#   (none)  building and running tessikw, vobrin and tessik (make run, make install)
#   test    also the tests (make test, make asan, make tsan, make screenshots) and openbox, the window
#           manager to look at the programs under Xvfb with; clang-format is pinned
#           to Debian 12's clang-format-14, the one make format-check calls, so every machine lays
#           out the code alike
#   bench   also the benchmarks' peers, and GNU time for their peak memory (make bench)
#   fuzz    also clang and its fuzzing runtime (make fuzz)
#   arm64   only the ARM64 cross build of the pure tier and its tests under qemu-user (make test-arm64)
set -e
pkgs="cmake ninja-build g++ make pkg-config qt6-base-dev libgl-dev libsdl2-dev fonts-dejavu-core fonts-dejavu-extra
      libcli11-dev nlohmann-json3-dev"
case "$1" in
"") ;;
test)
    pkgs="$pkgs libgtest-dev libgmock-dev libx11-dev libxtst-dev xvfb xauth openbox sox desktop-file-utils man-db
          groff-base xdotool imagemagick qemu-user clang-format-14 git ccache libtsan2 parallel" ;;
bench) pkgs="$pkgs libbenchmark-dev libfftw3-dev libkissfft-dev sox time" ;;
fuzz) pkgs="$pkgs clang libclang-rt-14-dev" ;;
arm64)
    # GoogleTest is built from the sources libgtest-dev ships, with the cross compiler.
    pkgs="cmake ninja-build make crossbuild-essential-arm64 qemu-user libgtest-dev" ;;
*)
    echo "usage: scripts/deps.sh [test | bench | fuzz | arm64]" >&2
    exit 2 ;;
esac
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
