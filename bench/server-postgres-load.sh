#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The score server on one SQLite file next to two server processes on one PostgreSQL, in one run.
#
# Builds brixel-score-server in Release (in the build folder given, default build/bench), starts
# a throwaway PostgreSQL (tools/throwaway-postgres.sh: a cluster in a temporary folder, on a Unix
# socket only, default settings, so synchronous_commit on), then three servers on free ports of
# 127.0.0.1 with --uploads-per-second 1000000: one on an SQLite file, two on the same PostgreSQL
# database. Each gets one game per level. Then, with wrk (THREADS threads, CONNECTIONS
# connections in all):
#   - the list: the SQLite server alone; the two PostgreSQL servers at once (two wrk, each with
#     half the threads and connections; their requests per second added up);
#   - the upload (a wrk script cycling through valid upload queries): the same way.
# After each upload run the games stored are counted in the database and compared with the
# uploads wrk saw acknowledged (200): fewer stored fails the script.
# Last, the delay until a game stored through one PostgreSQL server shows in the other's list:
# SAMPLES uploads, each the best so far, alternating between the two, the other's list polled
# every millisecond; prints the median, the 90th percentile and the longest.
#
# Installs wrk from Debian when missing (sudo when not root); needs PostgreSQL's server programs
# (the postgresql package). Options (environment): DURATION (of each wrk run, default 20s),
# CONNECTIONS (default 100), THREADS (default 2), SAMPLES (default 200), SERVER (a
# brixel-score-server to run instead of building one).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
duration=${DURATION:-20s}
connections=${CONNECTIONS:-100}
threads=${THREADS:-2}
samples=${SAMPLES:-200}
half_connections=$((connections / 2))
half_threads=$(((threads + 1) / 2))

say() { printf '%s\n' "$*"; }
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }

if ! command -v wrk > /dev/null; then
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends wrk
fi

server_bin=${SERVER:-}
if [ -z "$server_bin" ]; then
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF > /dev/null
    fi
    cmake --build "$build" -j2 --target brixel-score-server > /dev/null
    server_bin="$build/bin/brixel-score-server"
fi

scratch=$(mktemp -d)
chmod 711 "$scratch"  # the cluster's owner (nobody under root) must pass
pids=()
stop() {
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
    for pid in "${pids[@]}"; do stop "$pid"; done
    bash tools/throwaway-postgres.sh destroy "$scratch/pg" > /dev/null 2>&1 || true
    rm -rf "$scratch"
}
trap cleanup EXIT

postgres=$(bash tools/throwaway-postgres.sh start "$scratch/pg" $$)
psql_bin=$(ls -d /usr/lib/postgresql/*/bin/psql 2> /dev/null | sort -V | tail -1)
psql_bin=${psql_bin:-psql}
sql() { "$psql_bin" "$postgres" -tAq -c "$1"; }
sql "CREATE DATABASE brixel_bench"
database="${postgres/dbname=postgres/dbname=brixel_bench}"

# Starts a server on a free port; prints its port.
start_server() {
    local name=$1 db=$2
    "$server_bin" --address 127.0.0.1 --port 0 --database "$db" --uploads-per-second 1000000 \
        > "$scratch/$name.out" 2> "$scratch/$name.err" &
    pids+=($!)
    local port=""
    for _ in $(seq 100); do
        port=$(sed -n 's|.*serving http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$scratch/$name.out")
        [ -n "$port" ] && break
        sleep 0.1
    done
    if [ -z "$port" ]; then
        cat "$scratch/$name.err" >&2
        say "the server $name did not start" >&2
        exit 1
    fi
    echo "$port"
}
sqlite_port=$(start_server sqlite "$scratch/scores.sqlite")
pg1_port=$(start_server pg1 "$database")
pg2_port=$(start_server pg2 "$database")

# Upload queries, as bench/server-load.sh makes them (scores below the seeded ones).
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
get() {
    python3 -c 'import sys, urllib.request
with urllib.request.urlopen(sys.argv[1], timeout=10) as a:
    sys.stdout.buffer.write(a.read())' "$1"
}
while read -r seed; do
    get "http://127.0.0.1:$sqlite_port$seed" > /dev/null
    get "http://127.0.0.1:$pg1_port$seed" > /dev/null
done < "$scratch/seed.txt"
sleep 0.5
get "http://127.0.0.1:$pg2_port/thehighscore.php" > "$scratch/pg2-list"
get "http://127.0.0.1:$sqlite_port/thehighscore.php" > "$scratch/sqlite-list"
if ! cmp -s "$scratch/pg2-list" "$scratch/sqlite-list"; then
    say "the second PostgreSQL server does not show the games stored through the first" >&2
    exit 1
fi

say "SQLite server:     http://127.0.0.1:$sqlite_port/"
say "PostgreSQL server: http://127.0.0.1:$pg1_port/ and http://127.0.0.1:$pg2_port/ ($("$psql_bin" --version | sed 's/.*) //'), synchronous_commit $(sql 'SHOW synchronous_commit'), fsync $(sql 'SHOW fsync'))"

declare -A rps p99 acked
wrk_rps() { sed -n 's/^Requests\/sec:\s*//p' "$1"; }
wrk_p99() { sed -n 's/^\s*99%\s*//p' "$1"; }
wrk_acked() {
    local answered refused
    answered=$(sed -n 's/^ *\([0-9]*\) requests in.*/\1/p' "$1")
    refused=$(sed -n 's/^ *Non-2xx or 3xx responses: *\([0-9]*\)/\1/p' "$1")
    echo $((${answered:-0} - ${refused:-0}))
}
# $1: label, $2: path, the rest: wrk options; the SQLite server alone.
run_one() {
    local label=$1 path=$2
    shift 2
    printf '\n--- %s, SQLite, one process (load average before: %s)\n' "$label" "$(loadavg)"
    wrk -t"$threads" -c"$connections" -d"$duration" --latency "$@" \
        "http://127.0.0.1:$sqlite_port$path" > "$scratch/wrk.out"
    cat "$scratch/wrk.out"
    rps[$label sqlite]=$(wrk_rps "$scratch/wrk.out")
    p99[$label sqlite]=$(wrk_p99 "$scratch/wrk.out")
    acked[$label sqlite]=$(wrk_acked "$scratch/wrk.out")
}
# The two PostgreSQL servers at once.
run_two() {
    local label=$1 path=$2
    shift 2
    printf '\n--- %s, PostgreSQL, two processes (load average before: %s)\n' "$label" "$(loadavg)"
    wrk -t"$half_threads" -c"$half_connections" -d"$duration" --latency "$@" \
        "http://127.0.0.1:$pg1_port$path" > "$scratch/wrk1.out" &
    local first=$!
    wrk -t"$half_threads" -c"$half_connections" -d"$duration" --latency "$@" \
        "http://127.0.0.1:$pg2_port$path" > "$scratch/wrk2.out"
    wait "$first"
    cat "$scratch/wrk1.out" "$scratch/wrk2.out"
    rps[$label postgres]=$(python3 -c 'import sys; print(f"{float(sys.argv[1]) + float(sys.argv[2]):.2f}")' \
        "$(wrk_rps "$scratch/wrk1.out")" "$(wrk_rps "$scratch/wrk2.out")")
    p99[$label postgres]="$(wrk_p99 "$scratch/wrk1.out") / $(wrk_p99 "$scratch/wrk2.out")"
    acked[$label postgres]=$(($(wrk_acked "$scratch/wrk1.out") + $(wrk_acked "$scratch/wrk2.out")))
}

run_one list /thehighscore.php
run_two list /thehighscore.php
run_one upload /upload_score.php -s "$scratch/uploads.lua"
stored_sqlite=$(python3 -c 'import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute("select count(*) from entries").fetchone()[0])' \
    "$scratch/scores.sqlite")
run_two upload /upload_score.php -s "$scratch/uploads.lua"
stored_postgres=$("$psql_bin" "$database" -tAq -c "SELECT count(*) FROM entries")

# --- the delay until the other process's list shows a game
python3 - "$pg1_port" "$pg2_port" "$samples" > "$scratch/delay.out" << 'EOF'
import http.client, statistics, sys, time
ports = [int(sys.argv[1]), int(sys.argv[2])]
samples = int(sys.argv[3])
conns = [http.client.HTTPConnection("127.0.0.1", p, timeout=10) for p in ports]
def get(i, path):
    conns[i].request("GET", path)
    answer = conns[i].getresponse()
    return answer.status, answer.read().decode()
def scramble(score):
    return ")8AAAA" + "".join(chr(ord(c) + 25) for c in reversed(str(score)))
delays = []
for n in range(samples):
    name = f"seen{n}"
    status, body = get(n % 2, f"/upload_score.php?naam={name}&lengte=1&level=1&datum=d"
                                f"&score={scramble(200000 + n)}")
    if status != 200:
        sys.exit(f"upload {n}: HTTP {status}")
    began = time.monotonic()
    while True:
        _, body = get(1 - n % 2, "/thehighscore.php")
        if f"  {name}  " in body:
            break
        if time.monotonic() - began > 10:
            sys.exit(f"{name} not in the other list after 10 s")
        time.sleep(0.001)
    delays.append((time.monotonic() - began) * 1000)
delays.sort()
print(f"{statistics.median(delays):.1f} {delays[int(len(delays) * 0.9)]:.1f} {delays[-1]:.1f}")
EOF
read -r delay_median delay_p90 delay_max < "$scratch/delay.out"

printf '\n=== summary (wrk, %s threads and %s connections in all, %s each run)\n' \
    "$threads" "$connections" "$duration"
printf '%-8s %-28s %12s %22s\n' "request" "servers" "requests/s" "p99"
for label in list upload; do
    printf '%-8s %-28s %12s %22s\n' "$label" "1 process, SQLite" "${rps[$label sqlite]}" \
        "${p99[$label sqlite]}"
    printf '%-8s %-28s %12s %22s\n' "$label" "2 processes, PostgreSQL" "${rps[$label postgres]}" \
        "${p99[$label postgres]}"
done
say "uploads acknowledged / stored: SQLite ${acked[upload sqlite]} / $((stored_sqlite - 3))," \
    "PostgreSQL ${acked[upload postgres]} / $((stored_postgres - 3))"
python3 - "${rps[upload sqlite]}" "${rps[upload postgres]}" << 'EOF'
import sys
sqlite, postgres = map(float, sys.argv[1:])
print(f"uploads per second, two PostgreSQL processes / one SQLite process: {postgres / sqlite:.2f}"
      " (goal at least 1)")
EOF
say "a game in the other process's list after (ms, $samples games): median $delay_median," \
    "90th percentile $delay_p90, longest $delay_max (goal: median under 100, all under 1000)"
say "load average at the end: $(loadavg)"
failed=0
if [ $((stored_sqlite - 3)) -lt "${acked[upload sqlite]}" ]; then
    say "LOST: SQLite stored fewer than acknowledged" >&2
    failed=1
fi
if [ $((stored_postgres - 3)) -lt "${acked[upload postgres]}" ]; then
    say "LOST: PostgreSQL stored fewer than acknowledged" >&2
    failed=1
fi
exit $failed
