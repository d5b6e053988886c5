#!/usr/bin/env bash
# Measures what tivrel7-logger costs: connected to the simulated device (one frame a second),
# logging, over SECONDS: its CPU time (user + system, from /proc/<pid>/stat) as a share of one
# core, its resident memory at the end (steady) and its peak (VmHWM), and the rows it wrote.
#   scripts/measure-logger.sh [BUILD_DIR] [SECONDS]    (defaults: build, 60)
# Prints "logger_cpu: X% of one core (...)", "logger_rss_kb: N", "logger_peak_rss_kb: N" and
# "logger_rows: N".
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-${TIVREL_BUILD_DIR:-$top/build}}")"
seconds="${2:-60}"
logger="$build/logger/tivrel7-logger" sim="$build/tools/tivrel7-sim"
for program in "$logger" "$sim"; do
    [ -x "$program" ] || { echo "missing $program: build it first" >&2; exit 2; }
done
source "$top/scripts/x11-lib.sh"

begin_run
work=$WORK
fail() { echo "measure-logger: $*" >&2; exit 1; }

start_simulator "$sim" "$work/ttyTivrel7" --interval-ms 1000 || fail "the simulator made no link"
mkdir "$work/logs"
env -u DISPLAY -u WAYLAND_DISPLAY "$logger" --port "$work/ttyTivrel7" --folder "$work/logs" \
    2>"$work/logger.err" &
logger_pid=$!
PIDS+=("$logger_pid")
wait_until 10 grep -q 'Połączono' "$work/logger.err" || { cat "$work/logger.err"; fail "the logger did not connect"; }
sleep 3 # connected, frames arriving, the log started

measure_cpu_share "$logger_pid" "$seconds" "logger_cpu" || fail "the logger ended during the measurement"
awk '/^VmRSS:/ {print "logger_rss_kb: " $2} /^VmHWM:/ {print "logger_peak_rss_kb: " $2}' \
    "/proc/$logger_pid/status"
kill -TERM "$logger_pid"
wait "$logger_pid" || fail "the logger ended with status $?"
rows=0
for file in "$work"/logs/*.csv; do rows=$((rows + $(tr -cd '\n' <"$file" | wc -c) - 1)); done
echo "logger_rows: $rows"
