#!/usr/bin/env bash
# Measures what the program costs while its device is away: the real tivrel7 in a private X
# server, connected to the simulated device, which then hangs up and ends (its link goes with
# it, as a USB adapter's node does when it is pulled). The window shows the loss and watches
# for the device; its CPU time (user + system, from /proc/<pid>/stat) over the stretch after,
# as a share of one core. Goal: under 1 %.
#   scripts/measure-unplugged-cpu.sh [BUILD_DIR] [SECONDS]    (defaults: build, 30)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-${TIVREL_BUILD_DIR:-$top/build}}")"
seconds="${2:-30}"
tivrel7="$build/app/tivrel7" sim="$build/tools/tivrel7-sim"
for program in "$tivrel7" "$sim"; do
    [ -x "$program" ] || { echo "missing $program: build it first" >&2; exit 2; }
done
source "$top/scripts/x11-lib.sh"

begin_run
work=$WORK
fail() { echo "measure-unplugged-cpu: $*" >&2; exit 1; }

start_xvfb || fail "Xvfb did not start"
mkfifo "$work/control"
start_simulator "$sim" "$work/ttyTivrel7" --interval-ms 1000 --control "$work/control" ||
    fail "the simulator made no link"
sim_pid=${PIDS[-1]}
left=20 top_edge=30
start_program "$tivrel7" "$work" "$work/ttyTivrel7" "$left" "$top_edge" || fail "no window appeared"
app=$APP
click_at "$left" "$top_edge" $SWITCH_AT # connect
xdotool mousemove 600 600               # no hover over the window
sleep 3                                 # connected, frames arriving
echo hangup >"$work/control"            # without --reopen-ms the simulator ends
wait_until 10 sh -c "! kill -0 $sim_pid 2>/dev/null" || fail "the simulator did not hang up"
sleep 2                                 # the loss shown, the watch running

measure_cpu_share "$app" "$seconds" "tivrel7 with its device away" || fail "the program ended during the measurement"
