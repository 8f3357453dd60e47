#!/usr/bin/env bash
# Installs what is missing, builds the game and the score server for release and makes their
# Debian packages in build/packages/: brixel_<version>_<arch>.deb and
# brixel-score-server_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF \
    -DBRIXEL_BENCH=OFF
cmake --build build/release
cpack --config build/release/CPackConfig.cmake -B build/packages
rm -rf build/packages/_CPack_Packages
ls -1 build/packages/*.deb
