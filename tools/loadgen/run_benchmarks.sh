#!/usr/bin/env bash
# Starts a headless chat server in a temporary folder on a free port, runs
# every load-generator scenario against it and prints the figures (rates,
# and the server's processor time per unit of work: server_us_per_delivery,
# server_us_per_round_trip, server_us_per_login, server_us_per_join). Bounded:
# each step has a time limit and the server is stopped at the end.
#
#   tools/loadgen/run_benchmarks.sh [--bin DIR] [--full] [--quiet-logs] [--soak-check]
#
#   --bin DIR      folder holding `server` and `quorix-loadgen` (default build/bin)
#   --full         the sizes of the capacity targets (minutes) instead of modest ones
#   --quiet-logs   switch off the server's log files (logserver, logchannels,
#                  logprivates) to see the cost of the chat itself
#   --soak-check   only a short soak run (30 s, 200 clients); the exit status
#                  is the load generator's (the test suite runs this)
#   --tls-only     only the group comparing TLS with plain connections
#   --unicode-only only the group comparing Unicode, mixed and plain members
#   --history-only only the group comparing channel history on and off
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bin="$here/../../build/bin"
full=0
quiet_logs=0
soak_check=0
tls_only=0
unicode_only=0
history_only=0
history_lines=""
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin="$2"; shift 2 ;;
    --full) full=1; shift ;;
    --quiet-logs) quiet_logs=1; shift ;;
    --soak-check) soak_check=1; shift ;;
    --tls-only) tls_only=1; shift ;;
    --unicode-only) unicode_only=1; shift ;;
    --history-only) history_only=1; shift ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
server_bin="$bin/server"
loadgen_bin="$bin/quorix-loadgen"
for f in "$server_bin" "$loadgen_bin"; do
  [ -x "$f" ] || { echo "missing $f (build the targets server and quorix-loadgen)" >&2; exit 2; }
done

# Server on core 0, generator on core 1, when there are two cores to pin to.
server_cpu=() ; loadgen_cpu=()
if command -v taskset >/dev/null && [ "$(nproc)" -ge 2 ]; then
  server_cpu=(taskset -c 0); loadgen_cpu=(taskset -c 1)
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/quorix-bench.XXXXXX")"
server_pid=""
stop_server() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$server_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$server_pid" 2>/dev/null || true
  fi
  server_pid=""
}
trap 'stop_server; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

free_port() {
  local p
  for _ in $(seq 100); do
    # Below the system's ephemeral range (32768 and up), where the
    # generator's own connections would take the port away.
    p=$(( 20000 + RANDOM % 12000 ))
    port_in_use "$p" || port_in_use "$((p + 1))" || port_in_use "$((p + 2))" || { echo "$p"; return; }
  done
  echo "no free port found" >&2; exit 1
}

# A fresh server for each group, so memory and tables start empty. The
# groups that measure the chat core switch the per-connection request rate
# off (floodrate=0): one generator client there sends far more than any
# person; the flood group keeps the server's own limits.
start_server() {
  local paced="${1:-unpaced}"
  stop_server
  port="$(free_port)"
  local dir="$work/server-$port"
  mkdir -p "$dir"
  {
    echo "[network]"; echo "port=$port"; echo "rport=$((port + 1))"; echo "tlsport=$((port + 2))"
    echo "[options]"; echo "autostart=1"; echo "remoteadm=0"
    if [ "$paced" != paced ]; then echo "floodrate=0"; fi
    if [ "$quiet_logs" = 1 ]; then echo "logserver=0"; echo "logchannels=0"; echo "logprivates=0"; fi
    if [ -n "$history_lines" ]; then echo "[history]"; echo "lines=$history_lines"; fi
  } > "$dir/server.ini"
  ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
  "${server_cpu[@]}" "$server_bin" --headless --dir "$dir" > "$dir/console.log" 2>&1 < /dev/null &
  server_pid=$!
  for _ in $(seq 100); do port_in_use "$port" && return; sleep 0.1; done
  echo "the server did not open port $port; its output:" >&2
  cat "$dir/console.log" >&2
  exit 1
}

loadgen() {
  echo "# quorix-loadgen $*"
  timeout 300 "${loadgen_cpu[@]}" "$loadgen_bin" "$@" --port "$port" --server-pid "$server_pid" --timeout 240 \
    || echo "(scenario $1 failed: exit $?)"
  sleep 1  # the server drops the previous clients before the next scenario
}

# The soak runs under the server's own request limits, as people meet it,
# with a time limit of its own: its duration plus log-ins and leaving.
soak() {
  local seconds="$1"; shift
  echo "# quorix-loadgen soak --duration $seconds $*"
  timeout $((seconds + 900)) "${loadgen_cpu[@]}" "$loadgen_bin" soak --duration "$seconds" "$@" \
    --port "$port" --server-pid "$server_pid"
}


# The same scenarios over TLS, on the server's TLS port.
loadgen_tls() {
  echo "# quorix-loadgen $* (TLS port)"
  timeout 300 "${loadgen_cpu[@]}" "$loadgen_bin" "$@" --port "$((port + 2))" --server-pid "$server_pid" \
    --timeout 240 || echo "(scenario $1 over TLS failed: exit $?)"
  sleep 1
}

# Fan-out of Cyrillic texts to 2000 members: all of the plain protocol
# (Windows-1251), half Unicode (each message converted once per encoding),
# all Unicode; a fresh server each, so each joins an empty table.
unicode_group() {
  for share in 0 50 100; do
    start_server
    loadgen fanout --members 2000 --in-flight 16 --duration 5 --member-changes --cyrillic --unicode "$share"
  done
}

# Channel history on (clients asking for it: each line carries its id, each
# join gets the newest 50) against off: fan-out to 2000, a join storm of
# 4999 into a channel with full history, and the history file's size.
history_group() {
  for lines in 0 1000; do
    history_lines=$lines
    start_server
    loadgen fanout --members 2000 --in-flight 16 --duration 5 --member-changes --history
    echo "# history file after the fan-out (lines=$lines): $(find "$work/server-$port" -name "history.db*" -exec du -k {} + 2>/dev/null | awk "{s+=\$1} END {print s+0}") KiB"
    loadgen joinstorm --members 4999 --member-changes --history --channel loadgen
  done
  history_lines=""
}

# TLS beside plain, same server, same machine: handshakes (full and
# resumed), fan-out to 500 members, private round trips, idle memory.
tls_group() {
  start_server; loadgen_tls idle --clients 1000 --hold 1 --tls
  start_server; loadgen idle --clients 1000 --hold 1
  start_server
  loadgen_tls login --clients 1000 --in-flight 8 --tls
  loadgen_tls login --clients 1000 --in-flight 8 --tls-resume
  loadgen_tls fanout --members 500 --in-flight 16 --duration 3 --tls
  loadgen fanout --members 500 --in-flight 16 --duration 3
  loadgen_tls private --pairs 50 --duration 3 --tls
  loadgen private --pairs 50 --duration 3
}

if [ "$history_only" = 1 ]; then
  history_group
  exit 0
fi

if [ "$unicode_only" = 1 ]; then
  unicode_group
  exit 0
fi

if [ "$tls_only" = 1 ]; then
  tls_group
  exit 0
fi

if [ "$soak_check" = 1 ]; then
  start_server paced
  soak 30 --clients 200
  exit 0
fi

if [ "$full" = 1 ]; then
  start_server; loadgen idle --clients 4999 --hold 2
  start_server
  loadgen login --clients 1000 --in-flight 8 --probe
  # 4999 fill the table: it holds 5000 users, the server's own included.
  loadgen login --clients 4999 --in-flight 8
  for members in 100 500 1000 2000; do
    for window in 1 16; do loadgen fanout --members "$members" --in-flight "$window" --duration 5; done
  done
  loadgen private --pairs 100 --duration 5
  loadgen private --pairs 1 --duration 5  # one message in flight: the cost of a pass
  # A burst of registered logins: the first run registers the nicknames,
  # the second logs them in again (password checks).
  start_server
  loadgen login --clients 500 --in-flight 500 --password bench-secret --nick-prefix reg --probe
  loadgen login --clients 500 --in-flight 500 --password bench-secret --nick-prefix reg --probe
  # One client flooding beside 500 normal ones, under the server's own limits.
  start_server paced; loadgen flood --clients 500 --duration 5
  # Join storms, each on a fresh server so its peak memory is the storm's.
  for members in 1000 2000; do start_server; loadgen joinstorm --members "$members"; done
  # Into the full table (4999 members and the server's own user): members
  # that keep their lists from changes and members that get whole lists,
  # all at once and 64 joins at a time.
  for window in 4999 64; do
    start_server; loadgen joinstorm --members 4999 --in-flight "$window" --member-changes
    start_server; loadgen joinstorm --members 4999 --in-flight "$window"
  done
  start_server; loadgen fanout --members 4999 --in-flight 16 --duration 5 --member-changes
  start_server paced; soak 1800 --clients 2000 || echo "(scenario soak failed: exit $?)"
else
  start_server; loadgen idle --clients 1000 --hold 1
  start_server
  loadgen login --clients 1000 --in-flight 8 --probe
  loadgen fanout --members 100 --in-flight 1 --duration 2
  loadgen fanout --members 100 --in-flight 16 --duration 2
  loadgen private --pairs 50 --duration 2
  loadgen private --pairs 1 --duration 2
  start_server  # registered logins: first registration, then logging in again
  loadgen login --clients 100 --in-flight 100 --password bench-secret --nick-prefix reg --probe
  loadgen login --clients 100 --in-flight 100 --password bench-secret --nick-prefix reg --probe
  start_server paced; loadgen flood --clients 500 --duration 3
  start_server  # a join storm on a fresh server: its peak memory is the storm's
  loadgen joinstorm --members 1000
  start_server paced; soak 60 --clients 500 || echo "(scenario soak failed: exit $?)"
fi
tls_group
