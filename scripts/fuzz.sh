#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (plus ASan/UBSan) and runs one.
#   scripts/fuzz.sh <target> [runs]      e.g. scripts/fuzz.sh fuzz_TaggedReaderFuzz 1000000
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?target name, e.g. fuzz_TaggedReaderFuzz}
runs=${2:-1000000}
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVELT_SANITIZE=ON -DVELT_FUZZ=ON -DVELT_TESTS=ON >/dev/null
cmake --build "$build" --target "$target"
src=$(find fuzz -name "${target#fuzz_}.cpp" | head -n1)
corpus="$(dirname "$src")/corpus/${target#fuzz_}"
work="$build/corpus/${target#fuzz_}"
mkdir -p "$work"
"$build/fuzz/$target" -runs="$runs" -max_len=65536 "$work" "$corpus"
