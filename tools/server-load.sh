#!/usr/bin/env bash
# Loads the score server on 127.0.0.1 with wrk: the list, then the upload, each with the given
# number of connections for the given time, and prints wrk's figures (requests per second and
# the latency distribution, 99th percentile included). The server runs on a database of its own
# in a temporary folder, with the per-client upload limit raised (every wrk connection comes from
# the same address), and is stopped with SIGTERM at the end, which prints how many games it
# holds.
#   bash tools/server-load.sh [connections] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
connections=${1:-100}
seconds=${2:-30}

bash tools/install-deps.sh >/dev/null
cmake -S . -B build/load -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF \
    -DBRIXEL_BENCH=OFF >/dev/null
cmake --build build/load --target brixel-score-server >/dev/null

work=$(mktemp -d)
server=
cleanup() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

build/load/bin/brixel-score-server --port 0 --database "$work/scores.sqlite" \
    --uploads-per-second 10000 >"$work/server.out" 2>&1 &
server=$!
port=
for _ in $(seq 100); do
    port=$(grep -o '127\.0\.0\.1:[0-9]*' "$work/server.out" | cut -d: -f2 || true)
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "the server did not start"; cat "$work/server.out"; exit 1; }

cat >"$work/upload.lua" <<'LUA'
local n = 0
request = function()
    n = n + 1
    return wrk.format("GET", "/upload_score.php?naam=load" .. n .. "&lengte=5&level=" ..
                      (n % 3 + 1) .. "&datum=12-12-2026&score=)8AAAAIIJ")
end
LUA

echo "== list: GET /thehighscore.php, $connections connections, ${seconds}s"
wrk -t2 -c"$connections" -d"${seconds}s" --timeout 10s --latency \
    "http://127.0.0.1:$port/thehighscore.php"
echo "== upload: GET /upload_score.php?..., $connections connections, ${seconds}s"
wrk -t2 -c"$connections" -d"${seconds}s" --timeout 10s --latency -s "$work/upload.lua" \
    "http://127.0.0.1:$port/"

kill -TERM "$server"
wait "$server" || true
server=
echo "== server"
cat "$work/server.out"
