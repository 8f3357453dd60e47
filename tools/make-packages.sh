#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the game and the score server for release with Debian's
# hardening flags (dpkg-buildflags) and makes their Debian packages in build/packages/:
# brixel_<version>_<arch>.deb and brixel-score-server_<version>_<arch>.deb.
#
# The packages come from the Release tree that tools/play.sh builds (build/release), not from a
# tree of their own: the two differ only in these flags, which this script gives the tree. The
# first time after a plain play build that rebuilds the tree once; play.sh keeps the flags, so
# from then on neither script rebuilds what the other built. The flags are Debian's without -g:
# the packaged programs are stripped, so the debug information would only slow the build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cxxflags=$(sed -e 's/\(^\| \)-g\( \|$\)/ /' <<<"$cxxflags")
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF \
    -DBRIXEL_BENCH=OFF "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" \
    "-DCMAKE_SHARED_LINKER_FLAGS=$ldflags" "-DCMAKE_MODULE_LINKER_FLAGS=$ldflags"
cmake --build build/release
cpack --config build/release/CPackConfig.cmake -B build/packages
rm -rf build/packages/_CPack_Packages
ls -1 build/packages/*.deb
