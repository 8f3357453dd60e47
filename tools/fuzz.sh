#!/usr/bin/env bash
# Builds the fuzz targets with clang as libFuzzer binaries (with ASan and UBSan) and runs one or
# all of them, growing their corpora in tests/fuzz/corpus/<target>. Found crashes are written
# to build/fuzz-artifacts/.
#   bash tools/fuzz.sh [target|all] [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
which=${1:-all}
seconds=${2:-60}

bash tools/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRIXEL_FUZZ=ON -DBRIXEL_SANITIZE=ON -DBRIXEL_TESTS=ON -DBRIXEL_BENCH=OFF >/dev/null
cmake --build build/fuzz

mkdir -p build/fuzz-artifacts
targets=()
if [ "$which" = all ]; then
    for f in build/fuzz/fuzz/*; do
        [ -x "$f" ] && targets+=("$(basename "$f")")
    done
else
    targets=("$which")
fi

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
for t in "${targets[@]}"; do
    corpus=$root/tests/fuzz/corpus/$t
    mkdir -p "$corpus"
    echo "== $t for ${seconds}s"
    build/fuzz/fuzz/"$t" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix=build/fuzz-artifacts/"$t"- "$corpus"
    # Keep the saved corpus small: merge it into a minimal set.
    tmp=$(mktemp -d)
    build/fuzz/fuzz/"$t" -merge=1 "$tmp" "$corpus" >/dev/null 2>&1
    rm -rf "$corpus" && mv "$tmp" "$corpus"
done
