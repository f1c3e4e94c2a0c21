#!/usr/bin/env bash
# Builds, then runs the chat server with its data in ./run-data (or the
# folder given as the first argument). With a display and a built client,
# the server runs in its window and two clients connect to it; without one
# the server runs headless in this terminal (type HELP, Ctrl+C ends it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
dir="${1:-$PWD/run-data}"
mkdir -p "$dir"
[ -f "$dir/server.ini" ] || printf '[network]\nport=2004\n[options]\nautostart=1\n[server]\nname=Quorix LAN server\n' > "$dir/server.ini"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/bin/quorix ]; then
  build/bin/server --dir "$dir" &
  server_pid=$!
  trap 'kill $server_pid 2>/dev/null || true' EXIT
  sleep 1
  # Two clients, so there is somebody to talk to: type /join lobby in both.
  build/bin/quorix --dir "$dir/client2" -host 127.0.0.1 -port 2004 -nick guest &
  trap 'kill $server_pid $! 2>/dev/null || true' EXIT
  build/bin/quorix --dir "$dir/client" -host 127.0.0.1 -port 2004 -nick "${USER:-me}" || true
else
  exec build/bin/server --headless --dir "$dir"
fi
