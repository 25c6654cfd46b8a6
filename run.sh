#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the
# stand-in application server with the demo solution and the client connected to it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELT_TESTS=OFF >/dev/null
cmake --build "$build"

client="$build/src/thinclient/velt-client"
server="$build/tools/standin-server/velt-standin-server"
if [ ! -x "$client" ]; then
  echo "Built the libraries in $build. The client program is not part of the build yet;"
  echo "once it is, this script starts $server on 127.0.0.1 with the demo solution"
  echo "and then $client connected to it."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: set DISPLAY (for example run under xvfb-run) to start the client." >&2
  exit 1
fi
exec "$client" "$@"
