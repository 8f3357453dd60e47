#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run, skipping those that
# are present. Uses sudo when not run as root.
set -euo pipefail

packages=(
    # toolchain
    cmake ninja-build g++ clang pkg-config libclang-rt-14-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev hyperfine time python3
    # the window, the pictures, the sound
    qt6-base-dev qt6-svg-dev libsdl2-dev libfontconfig-dev fonts-liberation2
    # the score server
    libboost1.81-dev libsqlite3-dev sqlite3
    # the score server on PostgreSQL (libpq), and the throwaway PostgreSQL of its tests
    libpq-dev postgresql
    # the HTTP client of the tests of the game's download and of the score server
    libcpp-httplib-dev
    # loading the score server (bench/server-load.sh; it installs nginx itself)
    wrk
    # looking at the real window headless
    xvfb xauth xdotool imagemagick
    # the Debian packages (cpack's dependency list) and the checks of their desktop files
    dpkg-dev desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all ${#packages[@]} packages present"
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
