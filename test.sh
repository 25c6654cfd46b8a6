#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test with CTest in parallel.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELT_SANITIZE=ON -DVELT_TESTS=ON -DVELT_BENCH=OFF -DVELT_SHARED_LAYERS=ON >/dev/null
cmake --build "$build"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# One virtual display and one session bus for the whole run; tests that must
# run without them unset DISPLAY or DBUS_SESSION_BUS_ADDRESS themselves.
source scripts/test-env.sh
start_test_display
trap stop_test_display EXIT

ctest --test-dir "$build" -j "$(nproc)" --output-on-failure --timeout 600

# CTest runs each case in a process of its own; this pass runs each test executable
# whole and shuffled, so that state one case leaves behind shows.
scripts/shuffle-tests.sh "$build"
