# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in a real X session, driven by real key and mouse events (xdotool), for the
# X tests. Sourced by them; they run under xvfb-run with no window manager, so a window is given
# the keyboard focus explicitly before keys are sent to it.
#
# start_program FOLDER: copies the built program and its data files into a scratch folder of
# its own (the program writes its settings and high scores beside itself) and starts it.

x_fail() {
    echo "FAIL: $*" >&2
    if [ -n "${x_log:-}" ] && [ -f "$x_log" ]; then
        echo "--- the program's output ---" >&2
        tail -n 40 "$x_log" >&2
    fi
    x_stop
    exit 1
}

x_start_program() {
    local built=$1
    x_dir=$(mktemp -d)
    cp "$built"/brixel "$built"/*.txt "$built"/*.rtf "$built"/*.wav "$built"/*.svg \
        "$built"/*.jpg "$built"/*.bmp "$built"/*.avi "$x_dir"/ 2>/dev/null
    cp "$built"/*.so "$x_dir"/ 2>/dev/null || true
    x_log=$x_dir/output.log
    # Under AddressSanitizer, strict string checks stay off for the X program alone: the X
    # keyboard library copies counted, unterminated names with strndup, which the strict check
    # reports at start-up. Everything else of the sanitizer stays on.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0" \
        QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$x_dir"/brixel >"$x_log" 2>&1 &
    x_pid=$!
    x_main=""
    for _ in $(seq 1 200); do
        x_main=$(xdotool search --onlyvisible --classname brixel 2>/dev/null | head -n 1)
        [ -n "$x_main" ] && break
        x_alive || x_fail "the program ended while starting"
        sleep 0.1
    done
    [ -n "$x_main" ] || x_fail "no window within 20 s"
    sleep 0.5
    xdotool windowfocus --sync "$x_main"
}

x_stop() {
    if [ -n "${x_pid:-}" ] && kill -0 "$x_pid" 2>/dev/null; then
        kill "$x_pid" 2>/dev/null
        wait "$x_pid" 2>/dev/null
    fi
    x_pid=""
    [ -n "${x_dir:-}" ] && rm -rf "$x_dir"
    x_dir=""
}

# The program runs, and has written no sanitizer report.
x_alive() {
    kill -0 "$x_pid" 2>/dev/null || return 1
    if grep -qE "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:|Aborted|QFATAL" \
        "$x_log" 2>/dev/null; then
        return 1
    fi
    return 0
}

x_check_alive() {
    x_alive || x_fail "the program died or reported an error ($*)"
}

# Every visible window of the program, the main one first.
x_windows() {
    xdotool search --onlyvisible --classname brixel 2>/dev/null
}

# The visible windows of the program other than the main window (boxes, dialogs, menus).
x_others() {
    x_windows | grep -vx "$x_main" || true
}

# Answers every box and dialog that is open with Enter (their default button), and a window
# that Enter did not close (an open menu) with Escape, until only the main window is left; at
# most `rounds` tries.
x_answer_boxes() {
    local rounds=${1:-40} last="" top key
    for _ in $(seq 1 "$rounds"); do
        sleep 0.3
        x_check_alive "while answering boxes"
        top=$(x_others | tail -n 1)
        [ -z "$top" ] && return 0
        key=Return
        [ "$top" = "$last" ] && key=Escape
        last=$top
        xdotool windowfocus --sync "$top" 2>/dev/null || true
        xdotool key --clearmodifiers "$key" 2>/dev/null || true
    done
    return 1
}

# The program answers: the quick guide opened from its menu bar by the mouse shows a box,
# which Enter closes again.
x_check_answers() {
    x_check_alive "$*"
    x_answer_boxes 20 || x_fail "a box stays open ($*)"
    xdotool windowfocus --sync "$x_main"
    xdotool mousemove --sync 265 122 click 1
    local box=""
    for _ in $(seq 1 100); do
        box=$(x_others | head -n 1)
        [ -n "$box" ] && break
        x_check_alive "$*"
        sleep 0.1
    done
    [ -n "$box" ] || x_fail "the window does not answer: no box from the menu bar within 10 s ($*)"
    x_answer_boxes 20 || x_fail "the quick guide's box does not close ($*)"
    xdotool windowfocus --sync "$x_main"
}

# A key or keys to the main window.
x_keys() {
    xdotool windowfocus --sync "$x_main" 2>/dev/null || true
    xdotool key --clearmodifiers --delay 80 "$@"
    sleep 0.3
}

# A click on the plant in slot 1..20 of the field.
x_click_plant() {
    xdotool mousemove --sync $((136 + 25 * $1)) 334 click 1
    sleep 0.1
}
