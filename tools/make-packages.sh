#!/usr/bin/env bash
# Installs what is missing, builds the game and the score server for release with Debian's
# hardening flags (dpkg-buildflags) and makes their Debian packages in build/packages/:
# brixel_<version>_<arch>.deb and brixel-score-server_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF \
    -DBRIXEL_BENCH=OFF
cmake --build build/package
cpack --config build/package/CPackConfig.cmake -B build/packages
rm -rf build/packages/_CPack_Packages
ls -1 build/packages/*.deb
