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

# The upload load once more on a fresh database, with the server killed (SIGKILL) half-way:
# every answer wrk counted as a success must be in the database afterwards.
echo "== upload, killed after $((seconds / 2))s of ${seconds}s"
build/load/bin/brixel-score-server --port "$port" --database "$work/killed.sqlite" \
    --uploads-per-second 10000 >"$work/killed.out" 2>&1 &
server=$!
sleep 0.5
(sleep $((seconds / 2)) && kill -KILL "$server") &
wrk -t2 -c"$connections" -d"${seconds}s" --timeout 10s -s "$work/upload.lua" \
    "http://127.0.0.1:$port/" | tee "$work/killed.wrk"
wait "$server" 2>/dev/null || true
server=
answered=$(sed -n 's/^ *\([0-9]*\) requests in.*/\1/p' "$work/killed.wrk")
failed=$(sed -n 's/^ *Non-2xx or 3xx responses: *\([0-9]*\)/\1/p' "$work/killed.wrk")
stored=$(sqlite3 "$work/killed.sqlite" 'SELECT count(*) FROM entries')
echo "answered: ${answered:-0}, of them not 200: ${failed:-0}; stored after the kill: $stored"
if [ "$stored" -lt $((${answered:-0} - ${failed:-0})) ]; then
    echo "LOST: fewer stored than acknowledged"
    exit 1
fi
