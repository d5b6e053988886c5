#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/
# and runs the unit and window tests on that build (end-to-end, stress, soak and package tests
# run on the ordinary build: they measure time and memory, or test packaging, not code paths
# the others miss). Any sanitizer report fails the run.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh" ci
build="$top/build-sanitize"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTIVREL_SANITIZE=ON \
    -DTIVREL_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Leaks inside the system's font and graphics libraries are theirs, not the program's.
export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600 -L "^(unit|window)$"
