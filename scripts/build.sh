#!/usr/bin/env bash
# Configures and builds everything into build/ (or $TIVREL_BUILD_DIR). Warnings are errors when
# TIVREL_WERROR=ON (the test command sets it); TIVREL_TESTS=OFF leaves the tests and benchmarks
# out (the run command sets it, so that running needs no test tools).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${TIVREL_BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE="${TIVREL_BUILD_TYPE:-RelWithDebInfo}" \
    -DTIVREL_WERROR="${TIVREL_WERROR:-OFF}" -DTIVREL_TESTS="${TIVREL_TESTS:-ON}" >/dev/null
cmake --build "$build" -j"$(nproc)"
