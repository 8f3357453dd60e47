#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF \
    -DBRIXEL_BENCH=OFF
cmake --build build/release
exec build/release/bin/brixel
