#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang as libFuzzer binaries (with ASan and UBSan) and runs one or
# all of them, growing their corpora in tests/fuzz/corpus/<target>. Found crashes are written
# to build/fuzz-artifacts/, each run's output to build/fuzz-logs/<target>.log.
#   bash tools/fuzz.sh [target|all] [seconds per target] [targets at a time]
# Runs go at the lowest priority (nice 19), at most [targets at a time] of them at once
# (default 1). At the end of each run its corpus is merged into a minimal set, and a line with
# the run's executions and final coverage is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
which=${1:-all}
seconds=${2:-60}
jobs=${3:-1}

bash tools/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRIXEL_FUZZ=ON -DBRIXEL_SANITIZE=ON -DBRIXEL_TESTS=ON -DBRIXEL_BENCH=OFF >/dev/null
cmake --build build/fuzz --target fuzz_targets

mkdir -p build/fuzz-artifacts build/fuzz-logs
targets=()
if [ "$which" = all ]; then
    for f in build/fuzz/fuzz/*; do
        [ -x "$f" ] && targets+=("$(basename "$f")")
    done
else
    targets=("$which")
fi

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
# The leak check at the end of a run knows the system libraries' caches (fontconfig's, which
# the RTF reader's layout reaches through Qt) as the test builds do.
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0

run() {
    local t=$1
    local corpus=$root/tests/fuzz/corpus/$t
    local log=build/fuzz-logs/$t.log
    mkdir -p "$corpus"
    local status=0
    nice -n 19 build/fuzz/fuzz/"$t" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix=build/fuzz-artifacts/"$t"- "$corpus" >"$log" 2>&1 || status=$?
    # Keep the saved corpus small: merge it into a minimal set that reaches every edge reached
    # (hit counts left out: they keep many near-copies).
    local tmp
    tmp=$(mktemp -d)
    nice -n 19 build/fuzz/fuzz/"$t" -merge=1 -use_counters=0 "$tmp" "$corpus" >/dev/null 2>&1
    rm -rf "$corpus" && mv "$tmp" "$corpus" && chmod 755 "$corpus"
    local executions coverage
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
    echo "== $t: ${executions:-?} executions, ${coverage:-no coverage line}, $(ls "$corpus" | wc -l) corpus files, exit $status (log $log)"
    return "$status"
}

failed=0
running=0
for t in "${targets[@]}"; do
    echo "== $t for ${seconds}s"
    run "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
exit "$failed"
