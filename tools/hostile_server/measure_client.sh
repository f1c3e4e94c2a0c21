#!/usr/bin/env bash
# Runs the windowed client (offscreen) against quorix-hostile-server on a
# loopback port and prints the client's resident memory while it is flooded.
#   tools/hostile_server/measure_client.sh [CLIENT] [SECONDS] [PORT]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
client="${1:-$here/build/bin/quorix}"
seconds="${2:-60}"
port="${3:-2904}"
tool="$here/build/bin/quorix-hostile-server"
[ -x "$tool" ] || tool="$(find "$here/build" -name quorix-hostile-server -type f -perm -u+x | head -n1)"
dir="$(mktemp -d)"
trap 'kill "$client_pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
# Logs and sounds off: the measure is of memory, not of the disk.
printf '[servers]\r\ncount=1\r\n1=127.0.0.1 Hostile\r\n[network]\r\nHost=1\r\nPort=%s\r\n[user]\r\nNickname=meter\r\nName=Meter\r\n[options]\r\nAutoConnect=1\r\nLogServer=0\r\nLogChannels=0\r\nLogPrivates=0\r\nLogBroadcast=0\r\nPlaySounds=0\r\n' \
  "$port" > "$dir/client.ini"
"$tool" --port "$port" --seconds "$seconds" --watch 0 > "$dir/server.out" &
server_pid=$!
sleep 1
QT_QPA_PLATFORM=offscreen "$client" --dir="$dir" > /dev/null 2>&1 &
client_pid=$!
peak=0
while kill -0 "$server_pid" 2>/dev/null; do
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$client_pid/status" 2>/dev/null || echo 0)
  [ "${rss:-0}" -gt "$peak" ] && peak=$rss
  sleep 2
done
rss=$(awk '/VmRSS/ {print $2}' "/proc/$client_pid/status" 2>/dev/null || echo 0)
tail -n1 "$dir/server.out"
echo "client RSS at the end: $((rss / 1024)) MiB, peak: $((peak / 1024)) MiB"
