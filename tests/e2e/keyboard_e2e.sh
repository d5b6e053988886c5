#!/usr/bin/env bash
# The real program in a real X server, used with the keyboard alone: Tab reaches the switch
# (its focus frame shows), Space connects (the grey cover leaves the reading area), and Space
# again disconnects. No mouse event is sent.
set -euo pipefail
tivrel7=$1 sim=$2
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x11-lib.sh"

begin_run
work=$WORK
fail() { echo "FAIL: $*" >&2; exit 1; }

start_xvfb || fail "Xvfb did not start"
start_openbox || fail "the window manager did not start"
PIDS+=("$OPENBOX_PID")
start_simulator "$sim" "$work/ttyTivrel7" --interval-ms 300 --seed 7 || fail "the simulator made no link"
printf '%s\r\n%s\r\n%s\r\n345\r\n620\r\n' "$work/ttyTivrel7" 40 40 >"$work/tivrel7.ini"
(cd "$work" && exec "$tivrel7") >"$work/tivrel7.log" 2>&1 &
APP=$!
PIDS+=("$APP")
window="$(wait_for_window 'PH Controller')"
[ -n "$window" ] || fail "no window appeared"
xdotool windowactivate --sync "$window" || fail "the window could not be activated"
sleep 0.5
read -r left top < <(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')

shot() { import -window root "$work/shot.png"; }
# The switch's top left corner, where its focus frame is drawn over the window's face.
switch_corner() { pixel_at "$work/shot.png" $((left + 25)) $((top + 64)); }
reading_area() { pixel_at "$work/shot.png" $((left + 180)) $((top + 243)); }

shot
face="$(switch_corner)"
[ "$(reading_area)" = "128,128,128" ] || fail "reading area before connecting is $(reading_area)"
tabs=0
while [ "$(switch_corner)" = "$face" ]; do
    [ "$tabs" -lt 25 ] || fail "25 presses of Tab never brought the focus to the switch"
    xdotool key Tab
    tabs=$((tabs + 1))
    sleep 0.3
    shot
done

xdotool key space
wait_until 10 bash -c "import -window root '$work/shot.png' && [ \"\$(source '$here/../../scripts/x11-lib.sh'; pixel_at '$work/shot.png' $((left + 180)) $((top + 243)))\" = '240,251,255' ]" \
    || fail "Space on the switch did not connect: reading area $(reading_area)"

xdotool key space
wait_until 10 bash -c "import -window root '$work/shot.png' && [ \"\$(source '$here/../../scripts/x11-lib.sh'; pixel_at '$work/shot.png' $((left + 180)) $((top + 243)))\" = '128,128,128' ]" \
    || fail "Space again did not disconnect: reading area $(reading_area)"
echo "e2e: the switch reached with $tabs Tab presses, connected and disconnected with Space"
