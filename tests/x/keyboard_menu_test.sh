#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu bar and the keyboard in a real X session: a menu opened by the mouse and by Alt,
# closed with Escape, then Enter, Tab and the arrows, and after that a whole game played on by
# mouse and keys. The program must live and answer throughout.
# Usage (under xvfb-run): keyboard_menu_test.sh BUILT_PROGRAM_FOLDER
set -u
here=$(dirname "$0")
# shellcheck source=x_session.sh
. "$here"/x_session.sh
trap x_stop EXIT

x_start_program "$1"

# A menu opened by the mouse, Escape, then Enter.
xdotool mousemove --sync 350 122 click 1
sleep 0.5
[ -n "$(x_others)" ] || x_fail "the Sound menu did not open"
x_keys Escape
x_keys Return
x_check_answers "mouse menu, Escape, Enter"

# Alt alone gives the menu bar the keyboard; Escape; Enter.
x_keys alt
x_keys Escape Return
x_check_answers "Alt, Escape, Enter"

# Alt, then Enter on the first item (the high-score list), which opens and is answered.
x_keys alt Return
x_answer_boxes || x_fail "the high-score list stays open"
x_check_answers "Alt, Enter"

# Alt, the arrows through the menus, Escape twice, Enter, Tab and the arrows.
x_keys alt Right Right Down Escape Escape Return
x_keys Tab Tab Left Right Tab Return
x_answer_boxes || x_fail "a box stays open after Tab and Enter"
x_check_answers "Alt, arrows, Tab"

# A menu opened by the mouse in the middle of a game, Escape, Enter: the game goes on.
xdotool mousemove --sync 607 513 click 1  # Start
sleep 0.5
x_answer_boxes || x_fail "the name dialog stays open"
case "$(xdotool getwindowname "$x_main")" in
    *Plantmeier*) ;;
    *) x_fail "no game began: the caption is \"$(xdotool getwindowname "$x_main")\"" ;;
esac
for generation in 1 2 3; do
    x_click_plant 3
    x_click_plant 8
    xdotool mousemove --sync 402 122 click 1  # the Level menu
    sleep 0.3
    x_keys Escape
    x_keys Return  # with the menu bar's focus gone or not, never a crash
    x_answer_boxes || x_fail "a box stays open in generation $generation"
    x_check_alive "generation $generation"
done
# Two plants for the cross, then the next-generation button by the mouse until the end.
for _ in 1 2 3 4; do
    x_click_plant 5
    x_click_plant 12
    xdotool mousemove --sync 607 513 click 1
    x_answer_boxes || x_fail "a box stays open at the cross"
done
x_check_answers "after a whole game"
grep -q "Plantmeier" "$x_dir"/brixel.ini 2>/dev/null || grep -q "Plantmeier" "$x_dir"/*.txt 2>/dev/null ||
    echo "note: the game's score did not enter the high-score list"
echo "PASS: the program lived and answered"
