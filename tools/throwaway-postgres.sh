#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A throwaway PostgreSQL cluster in a folder, for tests and benchmarks: made by initdb, run as an
# unprivileged user (nobody when started as root: PostgreSQL refuses root), listening only on a
# Unix socket in that folder (no TCP port), with trust authentication for that socket alone.
#
#   throwaway-postgres.sh start FOLDER [PID]   make the cluster (first time) and start it; prints
#                                              the connection string. With PID: a watchdog stops
#                                              the cluster and removes FOLDER once PID is gone.
#   throwaway-postgres.sh stop FOLDER          stop it (fast shutdown), keeping its data
#   throwaway-postgres.sh kill FOLDER          stop it as a crash would (immediate shutdown)
#   throwaway-postgres.sh destroy FOLDER       stop it and remove FOLDER
#
# Every folder above FOLDER must let the owner pass (o+x) when started as root.
# Exits 77 with a message when PostgreSQL's server programs are missing (Debian: the
# postgresql package), so that a caller can skip.
set -euo pipefail

command=${1:-}
folder=${2:-}
if [ -z "$command" ] || [ -z "$folder" ]; then
    sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi

bindir=""
for candidate in $(ls -d /usr/lib/postgresql/*/bin 2> /dev/null | sort -V -r); do
    if [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ]; then
        bindir=$candidate
        break
    fi
done
if [ -z "$bindir" ] && command -v initdb > /dev/null && command -v pg_ctl > /dev/null; then
    bindir=$(dirname "$(command -v initdb)")
fi
if [ -z "$bindir" ]; then
    echo "throwaway-postgres: PostgreSQL's initdb and pg_ctl not found (install the postgresql" \
        "package: bash tools/install-deps.sh)" >&2
    exit 77
fi

# Runs a command as the cluster's owner.
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
    else
        "$@"
    fi
}
owner=$(if [ "$(id -u)" -eq 0 ]; then echo nobody; else id -un; fi)
data="$folder/data"

case "$command" in
    start)
        mkdir -p "$folder"
        folder=$(cd "$folder" && pwd)
        data="$folder/data"
        if [ "$(id -u)" -eq 0 ]; then
            chown 65534:65534 "$folder"
            chmod 700 "$folder"
        fi
        if ! as_owner test -w "$folder"; then
            echo "throwaway-postgres: $owner cannot reach $folder (each folder above it must" \
                "let others pass: chmod o+x)" >&2
            exit 1
        fi
        if [ ! -f "$data/PG_VERSION" ]; then
            as_owner "$bindir/initdb" -D "$data" -U "$owner" -A trust -E UTF8 --locale=C \
                --no-sync > "$folder/initdb.log" 2>&1 || {
                cat "$folder/initdb.log" >&2
                exit 1
            }
        fi
        as_owner "$bindir/pg_ctl" -D "$data" -l "$folder/postgres.log" -w -t 60 start \
            -o "-c listen_addresses='' -c unix_socket_directories='$folder'
                -c shared_buffers=32MB -c max_connections=60" > "$folder/pg_ctl.log" 2>&1 || {
            cat "$folder/pg_ctl.log" "$folder/postgres.log" >&2
            exit 1
        }
        if [ -n "${3:-}" ] && [ ! -f "$folder/watchdog.pid" ]; then
            watched=$3
            setsid bash -c '
                while kill -0 '"$watched"' 2> /dev/null; do sleep 1; done
                bash "$0" destroy "$1"' "$0" "$folder" < /dev/null > /dev/null 2>&1 &
            echo $! > "$folder/watchdog.pid"
        fi
        echo "host=$folder dbname=postgres user=$owner"
        ;;
    stop | kill)
        mode=fast
        if [ "$command" = kill ]; then mode=immediate; fi
        if [ -f "$data/postmaster.pid" ]; then
            as_owner "$bindir/pg_ctl" -D "$data" -m "$mode" -w -t 60 stop > /dev/null 2>&1 || true
        fi
        ;;
    destroy)
        if [ -f "$data/postmaster.pid" ]; then
            as_owner "$bindir/pg_ctl" -D "$data" -m immediate -w -t 60 stop > /dev/null 2>&1 ||
                true
        fi
        rm -rf "$folder"
        ;;
    *)
        echo "throwaway-postgres: unknown command $command" >&2
        exit 2
        ;;
esac
