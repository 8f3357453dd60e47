#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The score server under load on 127.0.0.1, next to nginx serving the same bytes as a static file.
#
# Builds brixel-score-server in Release (in the build folder given, default build/bench), starts
# it on a free port with a database in a temporary folder and --uploads-per-second 1000000 (the
# largest allowed, so that the rate limit of one client address stays out of the way), stores
# one game per level, and starts nginx as a process of its own (configuration, pid file and logs
# in the temporary folder, access log off) on another free port, serving a file with the bytes of
# the server's /thehighscore.php answer. Then, in one run, wrk with 2 threads and 100
# connections against: nginx's file, the server's list, nginx's file again, the server's upload
# (a wrk script that cycles through valid upload queries). Prints requests per second and the
# 99th percentile of the latency of each, the ratio list / nginx and the load average.
#
# Then the kill phase: the same upload load on a fresh server and database, with the server
# killed (SIGKILL) half-way through; every upload wrk saw acknowledged (200) must be in the
# database afterwards, else the script fails. Stops everything it started when it ends.
#
# Installs wrk and nginx from Debian when they are missing (sudo when not root).
# Options (environment): DURATION (of each wrk run, default 30s), CONNECTIONS (default 100),
# THREADS (default 2), SERVER (a brixel-score-server to run instead of building one).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
duration=${DURATION:-30s}
connections=${CONNECTIONS:-100}
threads=${THREADS:-2}
uploads_per_second=1000000

say() { printf '%s\n' "$*"; }
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }

# --- tools
missing=()
command -v wrk > /dev/null || missing+=(wrk)
[ -x /usr/sbin/nginx ] || command -v nginx > /dev/null || missing+=(nginx)
if [ ${#missing[@]} -gt 0 ]; then
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
    say "installing ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq \
        --no-install-recommends "${missing[@]}"
fi
nginx=$(command -v nginx || echo /usr/sbin/nginx)

# --- the server, in Release
server_bin=${SERVER:-}
if [ -z "$server_bin" ]; then
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF > /dev/null
    fi
    cmake --build "$build" -j2 --target brixel-score-server > /dev/null
    server_bin="$build/bin/brixel-score-server"
fi

scratch=$(mktemp -d)
server_pid=""
nginx_pid=""
stop() {
    # $1: pid; SIGTERM, then up to 5 s to go, then SIGKILL.
    local pid=$1
    kill -TERM "$pid" 2> /dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
}
cleanup() {
    if [ -n "$nginx_pid" ]; then stop "$nginx_pid"; fi
    if [ -n "$server_pid" ]; then stop "$server_pid"; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
}

# GET on 127.0.0.1; the body goes to standard output; fails unless the answer is 200.
get() {
    python3 - "$1" << 'EOF'
import sys, urllib.request
with urllib.request.urlopen(sys.argv[1], timeout=10) as answer:
    if answer.status != 200:
        sys.exit(f"{sys.argv[1]}: HTTP {answer.status}")
    sys.stdout.buffer.write(answer.read())
EOF
}

# --- start the server on a free port (it takes one itself with --port 0 and names it)
"$server_bin" --address 127.0.0.1 --port 0 --database "$scratch/scores.sqlite" \
    --uploads-per-second "$uploads_per_second" > "$scratch/server.out" 2> "$scratch/server.err" &
server_pid=$!
server_port=""
for _ in $(seq 100); do
    server_port=$(sed -n 's|.*serving http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$scratch/server.out")
    [ -n "$server_port" ] && break
    kill -0 "$server_pid" 2> /dev/null || break
    sleep 0.1
done
if [ -z "$server_port" ]; then
    cat "$scratch/server.err" >&2
    say "the score server did not start" >&2
    exit 1
fi
server="http://127.0.0.1:$server_port"

# --- upload queries. The score goes as the game scrambles it: ")8", four letters from A to O,
# then the digits in reverse order, each raised by 25. The queries of the load carry scores
# below the seeded ones, so the list keeps the same bytes all through the run.
python3 - "$scratch" << 'EOF'
import random, sys
from urllib.parse import quote

def scramble(score, rng):
    head = ")8" + "".join(chr(ord("A") + rng.randrange(15)) for _ in range(4))
    return head + "".join(chr(ord(c) + 25) for c in reversed(str(score)))

def query(name, length, level, date, score, rng):
    values = [("naam", name.replace(" ", "_")), ("lengte", str(length)), ("level", str(level)),
              ("datum", date), ("score", scramble(score, rng))]
    return "/upload_score.php?" + "&".join(k + "=" + quote(v, safe="") for k, v in values)

rng = random.Random(7)
folder = sys.argv[1]
seeds = [("Q. Plantmeier", 212, 1, "3-5-2024", 98765), ("Ada Kweker", 187, 2, "14-7-2024", 87654),
         ("Jan de Teler", 240, 3, "1-12-2024", 76543)]
with open(folder + "/seed.txt", "w") as out:
    for s in seeds:
        out.write(query(*s, rng) + "\n")
names = ["Bea", "Kees van Dijk", "Mia", "Tomasz", "Zoë Blom", "Li Wei", "Noor", "Pim"]
with open(folder + "/uploads.lua", "w") as out:
    out.write("local queries = {\n")
    for i in range(64):
        q = query(names[i % len(names)], rng.randrange(-50, 300), 1 + i % 3,
                  f"{1 + i % 28}-{1 + i % 12}-2025", rng.randrange(0, 50000), rng)
        out.write('    "' + q + '",\n')
    out.write("}\n"
              "local next = 0\n"
              "request = function()\n"
              "    next = next % #queries + 1\n"
              "    return wrk.format(\"GET\", queries[next])\n"
              "end\n")
EOF
while read -r seed; do
    get "$server$seed" > /dev/null
done < "$scratch/seed.txt"

# --- nginx serving the list's bytes
mkdir -p "$scratch/www"
get "$server/thehighscore.php" > "$scratch/www/thehighscore.txt"
# Workers of an nginx started by root run as nobody: they must reach the file.
chmod 711 "$scratch"
chmod 755 "$scratch/www"
chmod 644 "$scratch/www/thehighscore.txt"
nginx_port=$(free_port)
cat > "$scratch/nginx.conf" << EOF
daemon off;
worker_processes auto;
pid $scratch/nginx.pid;
error_log $scratch/nginx-error.log warn;
events { worker_connections 1024; }
http {
    access_log off;
    client_body_temp_path $scratch/client_body;
    proxy_temp_path $scratch/proxy;
    fastcgi_temp_path $scratch/fastcgi;
    uwsgi_temp_path $scratch/uwsgi;
    scgi_temp_path $scratch/scgi;
    default_type text/plain;
    charset utf-8;
    server {
        listen 127.0.0.1:$nginx_port;
        root $scratch/www;
    }
}
EOF
"$nginx" -p "$scratch" -e "$scratch/nginx-error.log" -c "$scratch/nginx.conf" &
nginx_pid=$!
static="http://127.0.0.1:$nginx_port/thehighscore.txt"
for _ in $(seq 100); do
    get "$static" > "$scratch/static-check" 2> /dev/null && break
    kill -0 "$nginx_pid" 2> /dev/null || break
    sleep 0.1
done
if ! cmp -s "$scratch/static-check" "$scratch/www/thehighscore.txt"; then
    cat "$scratch/nginx-error.log" >&2 || true
    say "nginx did not serve the file" >&2
    exit 1
fi

say "score server: $server (pid $server_pid, --uploads-per-second $uploads_per_second)"
say "nginx $("$nginx" -v 2>&1 | sed 's|.*/||'): $static (pid $nginx_pid, worker_processes auto)"
say "list: $(wc -c < "$scratch/www/thehighscore.txt") bytes, the same in both:"
sed 's/^/    /' "$scratch/www/thehighscore.txt"

# --- the runs
declare -A rps p99 non2xx
run() {
    # $1: label; the rest: wrk's arguments after the common ones.
    local label=$1
    shift
    local command=(wrk -t"$threads" -c"$connections" -d"$duration" --latency "$@")
    printf '\n--- %s (load average before: %s)\n$ %s\n' "$label" "$(loadavg)" "${command[*]}"
    "${command[@]}" | tee "$scratch/wrk.out"
    rps[$label]=$(sed -n 's/^Requests\/sec:\s*//p' "$scratch/wrk.out")
    p99[$label]=$(sed -n 's/^\s*99%\s*//p' "$scratch/wrk.out")
    non2xx[$label]=$(sed -n 's/^\s*Non-2xx or 3xx responses:\s*//p' "$scratch/wrk.out")
    say "load average after: $(loadavg)"
}
run "nginx static" "$static"
run "server list" "$server/thehighscore.php"
# A teacher's class page open on the projector, fetched every second during a second list run.
"$server_bin" class LOADTEST --database "$scratch/scores.sqlite" --url "$server/" \
    > "$scratch/class.out"
class_page=$(tail -n 1 "$scratch/class.out")
( while :; do get "$class_page" > /dev/null || exit 1; sleep 1; done ) &
pager=$!
run "list, class page" "$server/thehighscore.php"
kill "$pager" 2> /dev/null || true
wait "$pager" 2> /dev/null || true
run "nginx static again" "$static"
run "server upload" -s "$scratch/uploads.lua" "$server/upload_score.php"

stored=$(python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
print(db.execute("select count(*) from entries").fetchone()[0])' "$scratch/scores.sqlite")
if ! get "$server/thehighscore.php" | cmp -s - "$scratch/www/thehighscore.txt"; then
    say "note: the list changed during the run"
fi

printf '\n=== summary (wrk -t%s -c%s -d%s --latency)\n' "$threads" "$connections" "$duration"
printf '%-20s %12s %12s %s\n' "target" "requests/s" "p99" "non-2xx"
for label in "nginx static" "server list" "list, class page" "nginx static again" \
    "server upload"; do
    printf '%-20s %12s %12s %s\n' "$label" "${rps[$label]}" "${p99[$label]}" "${non2xx[$label]:-0}"
done
say "games stored at the end: $stored (3 seeded)"
if [ "${non2xx[server upload]:-0}" != 0 ]; then
    say "note: some uploads were refused (see the server's answers: rate limit or checks)"
fi
python3 - "${rps[nginx static]}" "${rps[server list]}" "${rps[nginx static again]}" \
    "${rps[list, class page]}" << 'EOF'
import sys
first, listing, second, paged = map(float, sys.argv[1:])
mean = (first + second) / 2
print(f"ratio list / nginx: {listing / mean:.3f} (to the mean of both nginx runs; "
      f"{listing / first:.3f} and {listing / second:.3f} to each); goal at least 0.8")
print(f"ratio list with a class page fetched every second / list alone: {paged / listing:.3f}")
EOF
say "load average at the end: $(loadavg)"

# --- the kill phase: a fresh server and database, killed half-way through the upload load
seconds=${duration%s}
case "$seconds" in *[!0-9]* | "") seconds=30 ;; esac
half=$(((seconds + 1) / 2))
"$server_bin" --address 127.0.0.1 --port 0 --database "$scratch/killed.sqlite" \
    --uploads-per-second "$uploads_per_second" > "$scratch/killed.out" 2> "$scratch/killed.err" &
killed_pid=$!
killed_port=""
for _ in $(seq 100); do
    killed_port=$(sed -n 's|.*serving http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$scratch/killed.out")
    [ -n "$killed_port" ] && break
    sleep 0.1
done
if [ -z "$killed_port" ]; then
    cat "$scratch/killed.err" >&2
    say "the server did not start" >&2
    exit 1
fi
printf '\n--- server upload, killed (SIGKILL) after %ss of %ss\n' "$half" "$seconds"
(sleep "$half" && kill -KILL "$killed_pid") &
killer=$!
wrk -t"$threads" -c"$connections" -d"${seconds}s" --timeout 10s -s "$scratch/uploads.lua" \
    "http://127.0.0.1:$killed_port/upload_score.php" | tee "$scratch/killed.wrk" || true
wait "$killer" 2> /dev/null || true
wait "$killed_pid" 2> /dev/null || true
answered=$(sed -n 's/^ *\([0-9]*\) requests in.*/\1/p' "$scratch/killed.wrk")
refused=$(sed -n 's/^ *Non-2xx or 3xx responses: *\([0-9]*\)/\1/p' "$scratch/killed.wrk")
acknowledged=$((${answered:-0} - ${refused:-0}))
kept=$(python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
print(db.execute("select count(*) from entries").fetchone()[0])' "$scratch/killed.sqlite")
say "killed: $acknowledged uploads acknowledged before the kill, $kept stored after it"
if [ "$kept" -lt "$acknowledged" ]; then
    say "LOST: fewer stored than acknowledged" >&2
    exit 1
fi
