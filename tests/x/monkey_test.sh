#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Random clicks and keys on the real program in a real X session, from a seed printed first so
# that a failing run can be replayed: fails on a crash, an abort, a sanitizer report or a window
# that stops answering. Runs the seeds of the table of replayed seeds first, then one new seed.
# Usage (under xvfb-run): monkey_test.sh BUILT_PROGRAM_FOLDER [SEED [EVENTS]]
#   With SEED only that seed runs. BRIXEL_MONKEY_SEED does the same.
set -u
here=$(dirname "$0")
# shellcheck source=x_session.sh
. "$here"/x_session.sh
trap x_stop EXIT
built=$1
export BROWSER=true  # a link the monkey clicks opens nothing

keys=(Return Return space space Escape Tab shift+Tab Left Right Up Down Home End a c
    alt alt+h alt+o alt+l alt+g F10 KP_Enter 1 x)

# One run: `events` random events from `seed`, with the program started afresh.
monkey_run() {
    local seed=$1 events=$2 i x y
    echo "monkey: seed $seed, $events events (replay: $0 BUILT_FOLDER $seed $events)"
    x_start_program "$built"
    RANDOM=$seed
    for ((i = 1; i <= events; i++)); do
        if ((RANDOM % 10 < 6)); then
            # Anywhere on the window or where its menus open.
            x=$((127 + RANDOM % 714))
            y=$((113 + RANDOM % 460))
            xdotool mousemove "$x" "$y" click 1 2>/dev/null
        else
            xdotool key --clearmodifiers "${keys[RANDOM % ${#keys[@]}]}" 2>/dev/null
        fi
        sleep 0.04
        if ((i % 60 == 0)); then
            x_check_alive "seed $seed, event $i"
            # Boxes the monkey left open are answered; the window must still answer.
            x_check_answers "seed $seed, event $i"
        fi
    done
    x_check_answers "seed $seed, at the end"
    x_stop
}

if [ $# -ge 2 ] || [ -n "${BRIXEL_MONKEY_SEED:-}" ]; then
    monkey_run "${2:-$BRIXEL_MONKEY_SEED}" "${3:-240}"
    echo "PASS"
    exit 0
fi

# The table: seed, events, what it once found.
while read -r seed events _; do
    case "$seed" in '#'* | '') continue ;; esac
    monkey_run "$seed" "$events"
done <"$here"/monkey_seeds.txt

monkey_run "$(( $(date +%s%N) % 32768 ))" 240
echo "PASS"
