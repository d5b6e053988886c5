#!/usr/bin/env bash
# Prints the program's speed and memory figures against their goals:
#   start to first painted window (warm, median of 10)   goal < 150 ms
#   peak resident memory, connected and logging           goal < 40 MB
#   idle CPU share over 60 s, connected, 1 frame/s         goal < 0.3 % of one core
#   tivrel7-logger, connected, 1 frame/s, logging, 60 s: resident memory (peak and steady) and
#   CPU share, goal < 15 MB and < 0.1 % of one core, beside the window's figures
#   reception for each way a line hands bytes over (tivrel7-bench-reception): frames lost,
#   latency from a frame's last byte to its handling, CPU beside a bare Qt serial reader;
#   goal at the full line rate a byte at a time: no frame lost, latency median < 1 ms and
#   99th percentile < 5 ms, CPU < 2 % of one core
#   the logger's frames and log rows while its MQTT broker runs, is stopped and comes back
#   (tivrel7-bench-mqtt-broker-down): goal no frame handled or row written more than 50 ms after
#   the frame's last byte
#   the pH history over a year of minute readings (tivrel7-bench-history): the import of the
#   year's daily CSV logs (no goal); opened with the
#   30-day view drawn and switched to the whole year, goal < 1 s each; a redraw at each turn of
#   the wheel, goal < 16 ms; resident memory with the year loaded, goal < 60 MB
# Usage: scripts/benchmarks.sh [--quick]   (--quick: shorter runs, for a smoke test)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
quick="${1:-}"
"$top/scripts/install-deps.sh" test
"$top/scripts/build.sh" >/dev/null
build="${TIVREL_BUILD_DIR:-$top/build}"
source "$top/scripts/x11-lib.sh"

begin_run
work=$WORK
start_xvfb
start_simulator "$build/tools/tivrel7-sim" "$work/ttyTivrel7" --interval-ms 1000
printf '%s\r\n20\r\n30\r\n345\r\n620\r\n' "$work/ttyTivrel7" >"$work/tivrel7.ini"

# Start-up: ten warm starts (the first one, not counted, warms the caches).
runs=10
[ "$quick" = "--quick" ] && runs=3
cd "$work"
"$build/tests/e2e/tivrel7-startup-time" "$build/app/tivrel7" >/dev/null
times=()
for _ in $(seq 1 "$runs"); do
    times+=("$("$build/tests/e2e/tivrel7-startup-time" "$build/app/tivrel7" | awk '/startup_ms/ {print $2}')")
done
startup=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}')

# Peak memory: connected to the simulator and logging for a while.
stay=20
[ "$quick" = "--quick" ] && stay=6
"$build/tests/e2e/tivrel7-startup-time" "$build/app/tivrel7" "$stay" >"$work/memory.txt" &
memory=$!
wait_for_window 'PH Controller' >/dev/null
sleep 0.5
click_at 20 30 $SWITCH_AT
sleep 1
click_at 20 30 $CHECK_BOX_AT
wait "$memory"
peak_mb=$(awk '/peak_rss_kb/ {printf "%.1f", $2 / 1024}' "$work/memory.txt")
cd "$top"

idle_seconds=60
[ "$quick" = "--quick" ] && idle_seconds=10
idle=$("$top/scripts/measure-idle-cpu.sh" "$build" "$idle_seconds" | sed -E 's/.*: ([0-9.]+)% of one core.*/\1/')

"$top/scripts/measure-logger.sh" "$build" "$idle_seconds" >"$work/logger.txt"
logger_cpu=$(sed -nE 's/^logger_cpu: ([0-9.]+)% of one core.*/\1/p' "$work/logger.txt")
logger_rss=$(awk '/^logger_rss_kb:/ {printf "%.1f", $2 / 1024}' "$work/logger.txt")
logger_peak=$(awk '/^logger_peak_rss_kb:/ {printf "%.1f", $2 / 1024}' "$work/logger.txt")

bench_options=()
[ "$quick" = "--quick" ] && bench_options=(--seconds 2 --slow-seconds 3 --repeats 1)
"$build/bench/tivrel7-bench-reception" "${bench_options[@]}" >"$work/bench.txt" 2>/dev/null
mqtt_seconds=15
[ "$quick" = "--quick" ] && mqtt_seconds=5
"$build/bench/tivrel7-bench-mqtt-broker-down" --seconds "$mqtt_seconds" >"$work/mqtt.txt" 2>/dev/null

QT_QPA_PLATFORM=offscreen "$build/bench/tivrel7-bench-history" >"$work/history.txt" 2>/dev/null

echo
echo "| figure | measured | goal |"
echo "|---|---|---|"
echo "| start to first painted window (median of $runs warm starts) | ${startup} ms | < 150 ms |"
echo "| peak resident memory, connected and logging | ${peak_mb} MB | < 40 MB |"
echo "| idle CPU over ${idle_seconds} s, connected, 1 frame/s | ${idle} % | < 0.3 % |"
echo "| tivrel7-logger resident memory, peak / steady, connected and logging | ${logger_peak} / ${logger_rss} MB | < 15 MB |"
echo "| tivrel7-logger CPU over ${idle_seconds} s, connected, 1 frame/s, logging | ${logger_cpu} % | < 0.1 % |"
# The row of frames back to back at the full rate, a byte at a time.
byte_row=$(awk -F'|' '$2 ~ /^ byte $/ && $3 ~ /full rate/ {print; exit}' "$work/bench.txt")
field() { echo "$byte_row" | awk -F'|' -v n="$1" '{gsub(/^ +| +$/, "", $n); print $n}'; }
echo "| frames lost at the full rate, a byte at a time | $(field 6) of $(field 4) | none |"
echo "| frame latency there, median / 99th percentile | $(field 8) / $(field 9) ms | < 1 / < 5 ms |"
echo "| CPU there (a bare Qt serial reader: $(field 11)) | $(field 10) | < 2 % |"
mqtt_max=$(awk '/^broker stopped/ {for (i = 1; i <= NF; ++i) if ($i == "max") print $(i + 1)}' \
           "$work/mqtt.txt" | sort -n | tail -n 1)
echo "| slowest frame handling or log row while the MQTT broker is stopped | ${mqtt_max} ms | < 50 ms |"
history_figure() { awk -v key="$1" 'index($0, key) == 1 {sub(/^[^:]*: /, ""); print; exit}' "$work/history.txt"; }
echo "| pH history, a year of minute rows: opened with 30 days drawn | $(history_figure open_30_days_drawn_ms | awk '{print $1}') ms | < 1000 ms |"
echo "| pH history: switched to the whole year and drawn | $(history_figure switch_to_all_drawn_ms | awk '{print $1}') ms | < 1000 ms |"
echo "| pH history: redraw at a turn of the wheel, 30 days, median / max | $(history_figure 'pan_redraw_ms (30 days' | awk '{print $2 " / " $4}') ms | < 16 ms |"
echo "| pH history: redraw at a turn of the wheel, whole year, median / max | $(history_figure 'pan_redraw_ms (all' | awk '{print $2 " / " $4}') ms | < 16 ms |"
echo "| pH history: resident memory with a year loaded (VmHWM) | $(history_figure resident_kb | awk '{printf "%.1f", $4 / 1024}') MB | < 60 MB |"
echo "| pH history: import of the year's 366 daily CSV logs into an empty store | $(history_figure csv_import_ms | awk '{print $1}') ms | |"
echo
echo "Reception benchmark in full:"
cat "$work/bench.txt"
echo
echo "MQTT broker away, in full:"
cat "$work/mqtt.txt"
echo
echo "pH history over a year, in full:"
cat "$work/history.txt"
