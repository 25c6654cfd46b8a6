#!/usr/bin/env bash
# Builds the release configuration with the benchmarks and runs them all
# (or only those whose executable name matches the first argument).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELT_TESTS=OFF -DVELT_BENCH=ON >/dev/null
cmake --build "$build"
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  case "$(basename "$b")" in *${1:-}*) ;; *) continue ;; esac
  echo "== $(basename "$b")"
  "$b" "${@:2}"
done
