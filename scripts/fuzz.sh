#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a bounded time
# (TIVREL_FUZZ_SECONDS, default 60) from its committed seed corpus, as many at a time as there
# are cores. A crash, a leak, a sanitizer report or a hang fails the run. Prints each target's
# executions per second.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh" ci
build="$top/build-fuzz"
seconds="${TIVREL_FUZZ_SECONDS:-60}"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTIVREL_FUZZ=ON -DTIVREL_WERROR=OFF >/dev/null
targets=(fuzz_receive fuzz_number_text fuzz_window_state fuzz_settings_file fuzz_log_import)
existing=()
for target in "${targets[@]}"; do
    [ -f "$top/fuzz/Fuzz$(echo "${target#fuzz_}" | sed -E 's/(^|_)([a-z])/\U\2/g').cpp" ] && existing+=("$target")
done
cmake --build "$build" -j"$(nproc)" --target "${existing[@]}"
export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"
# Each fuzzer is one process on one core: as many run at a time as there are cores, each for
# its full time, and their results are told in the targets' order.
fuzz_one() {
    local target="$1" corpus="$build/corpus-${1#fuzz_}" log="$build/$1.log"
    rm -rf "$corpus" && mkdir -p "$corpus"
    cp "$top/fuzz/corpus/${target#fuzz_}/"* "$corpus/" 2>/dev/null || true
    "$build/fuzz/$target" "$corpus" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -print_final_stats=1 >"$log" 2>&1
}
declare -A pids
for target in "${existing[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
    fuzz_one "$target" &
    pids[$target]=$!
done
status=0
for target in "${existing[@]}"; do
    log="$build/$target.log"
    if wait "${pids[$target]}"; then
        runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
        echo "$target: ${runs:-?} runs in ${seconds} s, $(( ${runs:-0} / seconds )) exec/s, no findings"
    else
        echo "$target: FAILED"
        tail -n 60 "$log"
        status=1
    fi
done
exit $status
