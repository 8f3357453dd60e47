#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the three screenshots of the package (packaging/screenshots/) from the real program on a
# virtual display: the field in play, the high-score list and looking inside a plant. One game
# of level 1 is played with a class challenge code, so every run breeds the same plants and
# reaches the list; only the list's date changes. Needs xvfb, xdotool and imagemagick
# (tools/install-deps.sh); builds build/release first, as tools/play.sh does.
#   make-screenshots.sh [PROGRAM_FOLDER]    (default build/release/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
out=packaging/screenshots

if [ $# -ge 1 ]; then
    program=$1
else
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF \
        -DBRIXEL_BENCH=OFF >/dev/null
    cmake --build build/release
    program=build/release/bin
fi
[ -x "$program/brixel" ] || { echo "make-screenshots: no program in $program" >&2; exit 1; }

scratch=$(mktemp -d /tmp/brixel-screenshots-XXXXXX)
xvfb_pid=
game_pid=
finish() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap finish EXIT
fail() {
    echo "make-screenshots: $*" >&2
    exit 1
}

# A copy of the program folder, which the game writes its settings into, with the challenge
# code set; a home and a system folder of its own, so that no settings of this computer count.
cp -r "$program" "$scratch/program"
rm -f "$scratch/program/brixel.ini" "$scratch/program/thehighscore.txt"
printf '[general]\nchallenge=BRIXEL2026\n' >"$scratch/program/brixel.ini"
mkdir -p "$scratch/home/runtime" "$scratch/xdg"
chmod 700 "$scratch/home/runtime"

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
[ -s "$scratch/display" ] || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
export DISPLAY=:$(cat "$scratch/display")

env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_CONFIG_DIRS="$scratch/xdg" \
    XDG_RUNTIME_DIR="$scratch/home/runtime" SDL_AUDIODRIVER=dummy LANG=C.UTF-8 \
    "$scratch/program/brixel" >"$scratch/game.log" 2>&1 &
game_pid=$!

# The visible window whose title matches, once there (at most 20 s).
window() {
    local found
    found=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -1) ||
        fail "no window \"$1\" came up"
    echo "$found"
}
# Keys to a window: without a window manager the window must be given the focus first.
keys() {
    local target=$1
    shift
    xdotool windowfocus --sync "$target" key --delay 50 "$@"
    sleep 1.5
}
# Clicks plants of the field by slot (1 = A ... 20 = T) with the given button (1 left, 3 right).
click_plants() {
    local button=$1 main
    shift
    main=$(window "Brixel game")
    for slot in "$@"; do
        xdotool mousemove --window "$main" $((33 + 25 * (slot - 1))) 250 click "$button"
        sleep 0.2
    done
}
# Answers the boxes that inform: information boxes and notices, whichever are up.
answer_boxes() {
    local box
    for _ in 1 2 3 4; do
        box=$(xdotool search --onlyvisible --name "^(Information|Mededeling)$" | head -1) || true
        [ -n "$box" ] || return 0
        keys "$box" Return
    done
}
shoot() {
    import -window "$1" "$scratch/$2.png"
    # Fewer colours: the pictures are flat drawings, and a quarter of the bytes.
    convert "$scratch/$2.png" -strip -colors 64 -define png:compression-level=9 "$out/$2.png"
    echo "make-screenshots: $out/$2.png ($(identify -format '%wx%h' "$out/$2.png"))"
}

mkdir -p "$out"
main=$(window "brixel")
sleep 1
keys "$main" Return                       # Start
keys "$(window "^Speler")" ctrl+a A n n a Return  # the player's name
# Generation 0: the four tallest red plants of this code's field, then the picture.
click_plants 1 2 16 8 5
shoot "$(window "Brixel game")" field
keys "$(window "Brixel game")" Return
click_plants 1 17 16 4 15 19
keys "$(window "Brixel game")" Return
click_plants 1 16 9 20 4 10
keys "$(window "Brixel game")" Return
answer_boxes                              # the last generation before the cross
click_plants 1 5 7
keys "$(window "Brixel game")" Return
answer_boxes                              # the hybrids' verdict
shoot "$(window "^Highscores$")" high-scores
keys "$(window "^Highscores$")" Return
click_plants 3 3                          # look inside hybrid H-3
shoot "$(window "^Inside plant")" look-inside
