#!/usr/bin/env bash
# Builds the unit and window tests, with the programs and helpers they run, with AddressSanitizer
# and UndefinedBehaviorSanitizer into build-sanitize/ and runs them there (end-to-end, stress,
# soak and package tests run on the ordinary build: they measure time and memory, or test
# packaging, not code paths the others miss; the benchmarks and fuzz targets are not built).
# Any sanitizer report fails the run.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh" ci
build="$top/build-sanitize"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTIVREL_SANITIZE=ON \
    -DTIVREL_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target tivrel_unit_tests tivrel_window_tests
"$top/scripts/check-suites-built.sh" "$build" '^(unit|window)$'
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Leaks inside the system's font and graphics libraries are theirs, not the program's.
export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600 -L "^(unit|window)$"
