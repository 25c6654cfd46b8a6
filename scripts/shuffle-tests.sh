#!/usr/bin/env bash
# Runs every test executable whole, in one process, with its cases shuffled: state that
# one case leaves behind (hooks, handlers, timers, globals) breaks a later one here,
# while CTest's one-process-per-case run never sees it.
#   scripts/shuffle-tests.sh <build dir> [seed]
# Without a seed each executable gets a random one; a failure prints the seed, and
# passing it again replays the same order.
set -uo pipefail
build=${1:?build folder}
seed=${2:-}
list="$build/test-executables.txt"
[ -f "$list" ] || { echo "No $list: configure the build with tests first." >&2; exit 1; }
: "${VELT_SOURCE_DIR:=$(cd "$(dirname "$0")/.." && pwd)}"
export VELT_SOURCE_DIR
logs=$(mktemp -d "${TMPDIR:-/tmp}/velt-shuffle.XXXXXX")
trap 'rm -rf "$logs"' EXIT

run_one() {
  local exe=$1 dir=$2 seed=$3 logs=$4 name
  name=$(basename "$exe")
  [ -n "$seed" ] || seed=$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))
  if (cd "$dir" && timeout 900 "$exe" --gtest_shuffle --gtest_random_seed="$seed" >"$logs/$name.log" 2>&1); then
    return 0
  fi
  {
    echo "---- $name failed when run whole and shuffled (seed $seed):"
    echo "     (cd $dir && $exe --gtest_shuffle --gtest_random_seed=$seed)"
    grep -E '^\[  FAILED  \]|Failure|ERROR: AddressSanitizer|runtime error|Sanitizer' "$logs/$name.log" | head -20
    tail -n 30 "$logs/$name.log"
  } >"$logs/$name.failed"
  return 1
}
export -f run_one

start=$(date +%s)
count=$(grep -c . "$list")
tr '\t' '\n' <"$list" | grep . |
  xargs -d '\n' -n 2 -P "$(nproc)" bash -c 'run_one "$3" "$4" "$1" "$2"' _ "$seed" "$logs" 2>/dev/null
failed=$(ls "$logs"/*.failed 2>/dev/null | wc -l)
for f in "$logs"/*.failed; do [ -e "$f" ] && cat "$f"; done
echo "Shuffled whole-executable pass: $((count - failed)) of $count executables passed in $(( $(date +%s) - start )) s."
[ "$failed" -eq 0 ]
