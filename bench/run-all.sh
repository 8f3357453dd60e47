#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in Release (build/bench) and runs them all:
#   1. in process (Google Benchmark): the genetics engine; the next-generation steps with the
#      field drawn, the field drawing, the start-up data;
#   2. start-up against the floor, under an Xvfb of its own: the bare window and the game, in
#      interleaved pairs (time to the first paint, processor time, peak memory), then hyperfine
#      and /usr/bin/time -v on each;
#   3. the score server against nginx with wrk, when the server is on this branch.
# Nothing here is a test: no figure fails the run. Figures go to standard output.
#
# Options (environment): RUNS (start-up pairs, default 30), REPETITIONS (Google Benchmark
# repetitions, default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${RUNS:-30}
repetitions=${REPETITIONS:-10}
build=build/bench

section() { printf '\n=== %s\n' "$*"; }
show() { printf '$ %s\n' "$*"; "$@"; }

section "build (Release, $build)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF > /dev/null
cmake --build "$build" -j2 --target genetics_bench game_bench bare_window brixel_startup brixel

section "in process"
show "$build/bench/genetics_bench" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true
QT_QPA_PLATFORM=offscreen show "$build/bench/game_bench" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true

section "start-up against the bare window (Xvfb)"
scratch=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2> /dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT
# Xvfb picks a free display itself and writes its number on the descriptor given.
exec 3> "$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$scratch/display")"
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
echo "Xvfb on $DISPLAY; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
floor="$build/bench/bare_window"
game="$build/bin/brixel_startup"
show python3 bench/startup_pairs.py "$runs" 3 "$floor" "$game"
show hyperfine -N --warmup 2 --runs 15 "$floor" "$game"
for program in "$floor" "$game"; do
    for _ in 1 2 3 4 5; do
        /usr/bin/time -v "$program" 2>&1 > /dev/null | sed -n 's/^\s*Maximum resident set size (kbytes): //p'
    done | sort -n | sed -n 3p | xargs printf '/usr/bin/time -v %s: median Maximum resident set size %s kB\n' "$program"
done

section "score server against nginx (wrk)"
if [ -x bench/server-load.sh ]; then
    bash bench/server-load.sh "$build"
else
    echo "The score server is not on this branch: skipped."
fi
