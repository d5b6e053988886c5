#!/usr/bin/env bash
# The real program in a real X server, beside a readings store with three days of rows: Ctrl+H
# opens "Historia pH - Tivrel-7", and a screenshot shows the device's pH line, drawn in its
# colour across the chart. HISTORY_SHOT, when set, names where the screenshot is kept.
set -euo pipefail
tivrel7=$1 sim=$2 make_store=$3
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x11-lib.sh"

begin_run
work=$WORK
fail() { echo "FAIL: $*" >&2; exit 1; }

start_xvfb 1280x900 || fail "Xvfb did not start"
start_openbox || fail "the window manager did not start"
PIDS+=("$OPENBOX_PID")
start_simulator "$sim" "$work/ttyTivrel7" --interval-ms 500 --seed 7 || fail "the simulator made no link"
printf '%s\r\n%s\r\n%s\r\n345\r\n620\r\n' "$work/ttyTivrel7" 40 40 >"$work/tivrel7.ini"
"$make_store" "$work/tivrel7-readings.sqlite" 3 ttyTivrel7 || fail "the store could not be made"
(cd "$work" && exec "$tivrel7") >"$work/tivrel7.log" 2>&1 &
APP=$!
PIDS+=("$APP")
window="$(wait_for_window 'PH Controller')"
[ -n "$window" ] || fail "no window appeared"
xdotool windowactivate --sync "$window" || fail "the window could not be activated"
sleep 0.5
xdotool key ctrl+h
history="$(wait_for_window 'Historia pH - Tivrel-7' 30)"
[ -n "$history" ] || fail "Ctrl+H opened no history window: $(cat "$work/tivrel7.log")"
sleep 2
read -r left top width height < <(xwininfo -id "$history" |
    awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
import -window root "$work/shot.png"
[ -z "${HISTORY_SHOT:-}" ] || cp "$work/shot.png" "$HISTORY_SHOT"

# The pixels of the first device's line colour inside the history window, and in its left and
# right halves: the line runs across the chart, not in a legend's mark alone.
count_line() {
    convert "$work/shot.png" -crop "$1x$2+$3+$4" +repage -fill black +opaque 'rgb(21,101,192)' \
        -fill white -opaque 'rgb(21,101,192)' -format '%[fx:round(mean*w*h)]' info:
}
half=$((width / 2))
whole=$(count_line "$width" "$height" "$left" "$top")
left_half=$(count_line "$half" "$((height - 120))" "$left" "$((top + 100))")
right_half=$(count_line "$half" "$((height - 120))" "$((left + half))" "$((top + 100))")
[ "$whole" -gt 400 ] || fail "the pH line shows only $whole pixels of its colour"
[ "$left_half" -gt 100 ] && [ "$right_half" -gt 100 ] ||
    fail "the pH line does not cross the chart: $left_half pixels left, $right_half right"
echo "e2e: Ctrl+H opened the history; its pH line shows $whole pixels ($left_half left, $right_half right)"
