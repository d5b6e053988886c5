#!/usr/bin/env bash
# The real program under a real window manager (openbox in Xvfb), which gives the window its
# frame: where the window opens, and what tivrel7.ini holds at the first start and at the close.
set -euo pipefail
tivrel7=$1 close_window=$2
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x11-lib.sh"

begin_run
fail() { echo "FAIL: $*" >&2; exit 1; }

# The frame of the program's window as the X server has it: "left top width height".
frame_of() {
    local id=$1 extents x y l r t b
    extents="$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')"
    IFS=, read -r l r t b <<<"$extents"
    x="$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')"
    y="$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')"
    echo "$((x - l)) $((y - t)) $((345 + l + r)) $((620 + t + b))"
}

# Lines 2 to 5 of tivrel7.ini in FOLDER as "left top width height".
state_of() {
    tr -d '\r' <"$1/tivrel7.ini" | sed -n '2,5p' | paste -sd ' '
}

# One start of the program in a fresh folder, with STATE as tivrel7.ini ("" for none), on a
# screen of SIZE: run_case NAME SIZE STATE EXPECTED_LEFT EXPECTED_TOP
run_case() {
    local name=$1 size=$2 state=$3 left=$4 top=$5 folder id frame frame_left frame_top
    local frame_width frame_height
    folder="$WORK/$name"
    mkdir "$folder"
    [ -n "$state" ] && printf '%b' "$state" >"$folder/tivrel7.ini"
    start_xvfb "$size" || fail "$name: Xvfb did not start"
    start_openbox || fail "$name: openbox did not start"
    (cd "$folder" && exec "$tivrel7") >"$folder/tivrel7.log" 2>&1 &
    APP=$!
    PIDS+=("$APP")
    id="$(wait_for_window 'PH Controller')"
    [ -n "$id" ] || fail "$name: no window appeared"
    wait_until 20 bash -c "xprop -id $id _NET_FRAME_EXTENTS | grep -q =" || fail "$name: no frame"
    frame="$(frame_of "$id")"
    read -r frame_left frame_top frame_width frame_height <<<"$frame"
    [ "$frame_width $frame_height" != "345 620" ] || fail "$name: the window manager gave no frame"
    [ "$frame_left $frame_top" = "$left $top" ] ||
        fail "$name: the window stands at $frame, not at $left $top"
    if [ -z "$state" ]; then
        # The first start writes the file once the window stands framed on the screen.
        wait_until 20 test -s "$folder/tivrel7.ini" || fail "$name: no tivrel7.ini at the first start"
        [ "$(state_of "$folder")" = "$frame" ] ||
            fail "$name: the first tivrel7.ini holds $(state_of "$folder"), the window $frame"
    fi
    close_program "$close_window" || fail "$name: the program did not end cleanly"
    [ "$(state_of "$folder")" = "$frame" ] ||
        fail "$name: the close wrote $(state_of "$folder"), the window stood at $frame"
    kill "$OPENBOX_PID" "$XVFB_PID" 2>/dev/null || true
    wait "$OPENBOX_PID" "$XVFB_PID" 2>/dev/null || true
    echo "e2e: $name: window and tivrel7.ini at $frame"
}

run_case FirstStart 1024x768 "" 335 56
run_case FirstStartOnALowScreen 800x600 "" 223 0
run_case UnusedStateFile 1024x768 'COM1\r\n100\r\n200\r\n345\r\n620\r\n\r\n' 335 56
run_case FromALargerMonitor 1024x768 'COM1\r\n1500\r\n900\r\n345\r\n620\r\n' 335 56
run_case TopAboveTheScreen 1024x768 'COM1\r\n100\r\n-10\r\n345\r\n620\r\n' 100 0
run_case OnTheScreen 1024x768 'COM1\r\n100\r\n200\r\n345\r\n620\r\n' 100 200
