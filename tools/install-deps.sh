#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the project needs, skipping those that are present. Uses sudo
# when not run as root.
#   install-deps.sh          everything: building, running, testing, benchmarking, packaging
#   install-deps.sh --game   only what building and running the game (and its score server)
#                            needs, as tools/play.sh wants it
set -euo pipefail

# Building and running the game and the score server.
game=(
    # toolchain
    cmake ninja-build g++ pkg-config
    # the window, the pictures, the sound; the fonts the windows name; Qt's own texts (the
    # buttons of its boxes) in the player's language
    qt6-base-dev qt6-svg-dev libsdl2-dev libfontconfig-dev fonts-liberation2
    qt6-translations-l10n
    # the score server: its transport (Boost.Asio and Beast), SQLite, and libpq for a
    # region's list on PostgreSQL
    libboost1.81-dev libsqlite3-dev libpq-dev
)
# The rest: tests, benchmarks, fuzzing, load, screenshots and the Debian packages.
rest=(
    # the fuzz targets and their sanitizers
    clang libclang-rt-14-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev hyperfine time python3 sqlite3
    # the HTTP client of the tests of the game's download and of the score server
    libcpp-httplib-dev
    # the throwaway PostgreSQL of the score server's tests
    postgresql
    # loading the score server (bench/server-load.sh; it installs nginx itself)
    wrk
    # looking at the real window headless, and the screenshots (tools/make-screenshots.sh)
    xvfb xauth xdotool x11-utils imagemagick
    # the class page in a real browser
    chromium curl
    # the Debian packages (cpack's dependency list) and their checks
    dpkg-dev desktop-file-utils appstream lintian
)

case "${1:-}" in
    --game) packages=("${game[@]}") ;;
    "") packages=("${game[@]}" "${rest[@]}") ;;
    *)
        echo "usage: install-deps.sh [--game]" >&2
        exit 2
        ;;
esac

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
