#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The class page in a real browser (Debian's headless Chromium): games uploaded by the game's
# own upload address appear on it as they were sent (the game sends blanks as "_"), hostile
# names as text, and a game uploaded while the page is open appears through the page's own
# renewal.
#   class_page_browser_test.sh SERVER UPLOAD_ADDRESS_TOOL BROWSER_PAGE_SCRIPT
set -euo pipefail
server=$1 address_tool=$2 browser_page=$3
if ! command -v chromium >/dev/null; then
    echo "SKIP: chromium is not installed"
    exit 77
fi
work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

"$server" --port 0 --database "$work/scores.sqlite" --uploads-per-second 100 \
    >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 50); do grep -q serving "$work/out" 2>/dev/null && break; sleep 0.1; done
port=$(grep -o '127\.0\.0\.1:[0-9]*' "$work/out" | cut -d: -f2)
base="http://127.0.0.1:$port/"

upload() {  # NAME LENGTH LEVEL SCORE
    local address
    address=$("$address_tool" "$base" "$1" "$2" "$3" 13-12-2026 "$4" BIO3A)
    curl -sS --max-time 5 -o /dev/null -w '%{http_code}' "$address"
}
check() {
    local code
    code=$(upload "$@")
    [ "$code" = 200 ] || { echo "upload of $1 answered $code"; exit 1; }
}
check Ann 118 1 640
check '<b>Eve</b> & "x"' 121 2 720
check Zoë 97 3 15
page=$("$server" class BIO3A --database "$work/scores.sqlite" --url "$base" | tail -n 1)

# While the page is open in the browser, one more pupil finishes a game.
( sleep 3; upload Newcomer 130 2 800 >/dev/null ) &
if ! timeout 60 python3 "$browser_page" "$page&lang=en" 30 Newcomer >"$work/seen"; then
    echo "the open page never showed the newcomer's game:"; cat "$work/seen"; exit 1
fi
for text in "Class BIO3A" "Ann" '<b>Eve</b>_&_"x"' "Zoë" "720" "Best per level" "Newcomer"; do
    grep -qF -- "$text" "$work/seen" || { echo "not on the page: $text"; cat "$work/seen"; exit 1; }
done
echo "the page showed every game as typed and renewed itself with the newcomer's"
