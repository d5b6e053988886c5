#!/usr/bin/env bash
# Prints the programs' speed and memory figures against their goals:
#   the window beside a bare Qt window of its size and the same with one clock label
#   (tivrel7-bench-window, in an X server and a session bus of its own):
#   start to the first whole paint (median of alternating warm starts, goal within 1.3x of the
#   bare window's), peak resident memory (goal within the bare window's + 4 MB), CPU idle and
#   disconnected (goal < 0.05 % of one core) and connected and logging with one frame a second
#   (goal < 0.1 %)
#   tivrel7-logger, connected, 1 frame/s, logging: resident memory (peak and steady) and CPU
#   share, goal < 15 MB and < 0.1 % of one core, beside the window's figures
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

seconds=60 window_options=()
[ "$quick" = "--quick" ] && seconds=10 window_options=(--starts 3)
"$build/bench/tivrel7-bench-window" --seconds "$seconds" "${window_options[@]}" >"$work/window.txt"
# "figure NAME TIVREL7 BARE CLOCK" lines; figure NAME N prints the Nth value.
figure() { awk -v name="$1" -v n="$2" '$1 == "figure" && $2 == name {print $(n + 2)}' "$work/window.txt"; }

"$top/scripts/measure-logger.sh" "$build" "$seconds" >"$work/logger.txt"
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

starts=$(sed -nE 's/.*median of ([0-9]+) warm starts.*/\1/p' "$work/window.txt")
ratio=$(awk -v a="$(figure start_paint_ms 1)" -v b="$(figure start_paint_ms 2)" 'BEGIN {printf "%.2f", a / b}')
extra=$(awk -v a="$(figure peak_mb 1)" -v b="$(figure peak_mb 2)" 'BEGIN {printf "%+.1f", a - b}')
echo
echo "| figure | tivrel7 | bare Qt window | bare window with a clock label | tivrel7-logger | goal |"
echo "|---|---|---|---|---|---|"
echo "| start to first whole paint (median of $starts warm starts in turn) | $(figure start_paint_ms 1) ms (${ratio}x) | $(figure start_paint_ms 2) ms | $(figure start_paint_ms 3) ms | - | within 1.3x of the bare window |"
echo "| peak resident memory, started (logger: connected and logging) | $(figure peak_mb 1) MB (${extra} MB) | $(figure peak_mb 2) MB | $(figure peak_mb 3) MB | ${logger_peak} MB | bare + 4 MB; logger < 15 MB |"
echo "| steady resident memory after ${seconds} s (idle; logger: logging) | $(figure steady_mb 1) MB | $(figure steady_mb 2) MB | $(figure steady_mb 3) MB | ${logger_rss} MB | |"
echo "| CPU over ${seconds} s idle, disconnected, side by side | $(figure idle_cpu_percent 1) % ($(figure idle_ms_per_second 1) ms a second) | $(figure idle_cpu_percent 2) % | $(figure idle_cpu_percent 3) % ($(figure idle_ms_per_second 3) ms a second) | - | < 0.05 % |"
echo "| CPU over ${seconds} s connected, 1 frame/s, logging | $(figure connected_cpu_percent 1) % ($(figure connected_ms_per_second 1) ms a second, $(figure ms_per_frame 1) ms a frame) | - | - | ${logger_cpu} % | < 0.1 %; logger < 0.1 % |"
echo "| peak / steady resident memory, ${seconds} s connected and logging | $(figure connected_peak_steady_mb 1) / $(figure connected_peak_steady_mb 2) MB | - | - | ${logger_peak} / ${logger_rss} MB | |"
echo
echo "| figure | measured | goal |"
echo "|---|---|---|"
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
echo "The window beside the bare Qt window, in full:"
cat "$work/window.txt"
echo
echo "Reception benchmark in full:"
cat "$work/bench.txt"
echo
echo "MQTT broker away, in full:"
cat "$work/mqtt.txt"
echo
echo "pH history over a year, in full:"
cat "$work/history.txt"
