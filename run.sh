#!/usr/bin/env bash
# Installs what is missing, builds the release configuration, starts the stand-in
# application server with the demo solution on 127.0.0.1 and the client logged in to it
# as the demo user. The password goes to the client through its environment, never on
# the command line. Without a display the script says so and offers batch mode
# (./run.sh --batch: the client logs in and runs without drawing).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELT_TESTS=OFF >/dev/null
cmake --build "$build"

client="$build/src/thinclient/velt-client"
server="$build/tools/standin-server/velt-standin-server"

batch=0
for a in "$@"; do
  [ "$a" = "--batch" ] && batch=1
done
if [ "$batch" = 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: set DISPLAY (for example run under xvfb-run) to see the client," >&2
  echo "or run it without drawing: ./run.sh --batch" >&2
  exit 1
fi

# The stand-in on a free loopback port; it ends with this script.
portfile=$(mktemp)
"$server" --port 0 --print-port >"$portfile" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; rm -f "$portfile"' EXIT
for _ in $(seq 1 100); do
  [ -s "$portfile" ] && break
  sleep 0.05
done
port=$(head -n 1 "$portfile")
if [ -z "$port" ]; then
  echo "The stand-in server did not start." >&2
  exit 1
fi
echo "Stand-in server on 127.0.0.1:$port; the client logs in as demo."

VELT_PASSWORD=demo "$client" -s"127.0.0.1:$port" -ndemo -udemo "$@"
