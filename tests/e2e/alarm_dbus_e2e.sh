#!/usr/bin/env bash
# The real program in a real X server, with a real session bus on which python-dbusmock's
# notification daemon stands in for the desktop's. A device on a pseudo-terminal sends a pH
# that leaves the alarm limits, hovers at a limit, comes back and hovers at the other: the
# daemon receives exactly two notifications, the alarm and its end.
# Usage: alarm_dbus_e2e.sh TIVREL7 PH_DEVICE
set -euo pipefail
tivrel7="$(realpath "$1")" device="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x11-lib.sh"
export LC_ALL=C.UTF-8
python=/usr/bin/python3 # the system's, which has python3-dbusmock

begin_run
work=$WORK
fail() {
    echo "FAIL: $*" >&2
    cat "$work/notify.log" "$work/tivrel7.log" >&2 2>/dev/null || true
    exit 1
}

bus="$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)" || fail "no session bus"
DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<<"$bus")"
PIDS+=("$(sed -n 2p <<<"$bus")")
export DBUS_SESSION_BUS_ADDRESS

"$python" -m dbusmock --session --template notification_daemon -l "$work/notify.log" \
    >"$work/dbusmock.out" 2>&1 &
PIDS+=($!)
has_daemon() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null |
        grep -q "boolean true"
}
wait_until 30 has_daemon || fail "the notification daemon did not appear on the bus"

start_xvfb || fail "Xvfb did not start"
# Out above the upper limit 7,30 (announced at 7,47), hovering at it (7,29 is not 0,02
# inside), back (announced at the third frame from 7,05), hovering at the lower limit 6,70.
"$device" "$work/ttyTivrel7" 200 "$work/go" "$work/done" \
    7,00 7,10 7,45 7,46 7,47 7,50 7,31 7,29 7,31 7,29 7,31 7,29 7,05 7,00 7,00 \
    7,00 6,70 6,69 6,70 6,69 6,69 6,70 7,00 >"$work/device.log" 2>&1 &
PIDS+=($!)
wait_until 10 test -e "$work/ttyTivrel7" || fail "the device made no link"
left=20 top=30
start_program "$tivrel7" "$work" "$work/ttyTivrel7" "$left" "$top" || fail "no window appeared"
click_at "$left" "$top" $SWITCH_AT
touch "$work/go"
wait_until 120 test -e "$work/done" || fail "the program did not read the device's frames"

notices() { grep -c ' Notify ' "$work/notify.log" || true; }
[ "$(notices)" -eq 2 ] || fail "$(notices) notifications, not 2"
grep ' Notify ' "$work/notify.log" | sed -n 1p | grep -q 'pH poza progami alarmu.*pH 7,47 powyżej' ||
    fail "the first notification is not the alarm"
grep ' Notify ' "$work/notify.log" | sed -n 2p | grep -q 'pH wróciło między progi alarmu.*pH 7,00' ||
    fail "the second notification is not the end of the alarm"
echo "e2e: two notifications on the session bus:"
grep ' Notify ' "$work/notify.log"
