#!/usr/bin/env bash
# The real program in a real X server, with a real session bus and the accessibility bus (AT-SPI)
# a screen reader reads. The port list reads a tree laid out as the system's, in which the
# simulated device's pseudo-terminal stands as a USB adapter (ttyUSB0 with its sysfs folder and
# its /dev/serial/by-id link): no system list shows a pseudo-terminal.
# - A click on the port field lists the adapter, each entry named on the accessibility bus;
#   Enter chooses it, a click on the switch connects, a reading appears, and the close writes
#   the adapter's by-id path as line 1 of tivrel7.ini.
# - A first start in a fresh folder names the one adapter present and connects with one click.
# Usage: port_list_e2e.sh TIVREL7 SIM CLOSE_WINDOW ATSPI_TREE
set -euo pipefail
tivrel7="$(realpath "$1")" sim="$(realpath "$2")" close_window="$(realpath "$3")"
atspi_tree="$(realpath "$4")"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x11-lib.sh"
export LC_ALL=C.UTF-8
python=/usr/bin/python3 # the system's, which has python3-dbus

begin_run
work=$WORK
fail() {
    echo "FAIL: $*" >&2
    cat "$work/focus.log" "$work/tivrel7.log" "$work/launcher.log" >&2 2>/dev/null || true
    exit 1
}

bus="$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)" || fail "no session bus"
DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<<"$bus")"
PIDS+=("$(sed -n 2p <<<"$bus")")
export DBUS_SESSION_BUS_ADDRESS
start_xvfb || fail "Xvfb did not start"

# The accessibility bus, as a desktop session starts it; the window joins it at start.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/launcher.log" 2>&1 &
PIDS+=($!)
has_a11y_bus() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        2>/dev/null | grep -q unix
}
wait_until 30 has_a11y_bus || fail "the accessibility bus did not start"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# The tree: sysfs's tty class entry and the adapter's USB device, the device node (the
# simulator's link to its pseudo-terminal) and udev's by-id link.
ports="$work/ports"
usb="$ports/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1"
tty="$usb/1-1:1.0/ttyUSB0/tty/ttyUSB0"
mkdir -p "$tty" "$ports/sys/class/tty" "$ports/dev/serial/by-id"
echo 0403 >"$usb/idVendor"
echo Tivrel >"$usb/manufacturer"
echo Symulator >"$usb/product"
echo SIM0001 >"$usb/serial"
ln -s ../../../ttyUSB0 "$tty/device"
ln -s "$tty" "$ports/sys/class/tty/ttyUSB0"
start_simulator "$sim" "$ports/dev/ttyUSB0" --interval-ms 300 --seed 7 ||
    fail "the simulator made no link"
by_id="$ports/dev/serial/by-id/usb-Tivrel_Symulator_SIM0001-if00-port0"
ln -s ../../ttyUSB0 "$by_id"
export TIVREL7_PORTS_ROOT="$ports"

tree() { "$python" "$atspi_tree" >"$work/tree.txt" 2>>"$work/atspi.log"; }
shows() { tree && grep -Eq "$1" "$work/tree.txt"; }
reading='^label\|[0-9]\.[0-9][0-9]$'
line_one() { head -n 1 "$1/tivrel7.ini" | tr -d '\r'; }

# The list from a click, with COM1 in the state file.
mkdir "$work/listed"
left=20 top=30
start_program "$tivrel7" "$work/listed" COM1 "$left" "$top" || fail "no window appeared"
wait_until 20 shows '^[a-z ]+\|PH Controller' || fail "the window is not on the accessibility bus"
# A screen reader hears of each menu entry as it takes the focus.
"$python" "$atspi_tree" focus 120 >"$work/focus.log" 2>&1 &
PIDS+=($!)
wait_until 20 grep -q '^listening' "$work/focus.log" || fail "no focus events to listen to"
click_at "$left" "$top" 48 33
entry="menu item\|$ports/dev/ttyUSB0 – Tivrel Symulator, nr seryjny SIM0001 – $by_id\$"
wait_until 20 grep -Eq "$entry" "$work/focus.log" || fail "no menu entry named for the adapter: $(cat "$work/focus.log")"
xdotool key Return
one_window() { [ "$(xdotool search --onlyvisible --pid "$APP" 2>/dev/null | wc -l)" -eq 1 ]; }
wait_until 10 one_window || fail "the list stayed open"
click_at "$left" "$top" $SWITCH_AT
wait_until 20 shows "$reading" || fail "no reading shown after connecting"
close_program "$close_window" || fail "the program did not end cleanly after its window was closed"
[ "$(line_one "$work/listed")" = "$by_id" ] || fail "line 1 is $(line_one "$work/listed")"

# A first start: no state file, one adapter.
mkdir "$work/first"
(cd "$work/first" && exec "$tivrel7") >"$work/tivrel7.log" 2>&1 &
APP=$!
PIDS+=($APP)
window="$(wait_for_window 'PH Controller')"
[ -n "$window" ] || fail "no window appeared at the first start"
wait_until 20 test -s "$work/first/tivrel7.ini" || fail "the first start wrote no tivrel7.ini"
[ "$(line_one "$work/first")" = "$by_id" ] || fail "first start: line 1 is $(line_one "$work/first")"
eval "$(xdotool getwindowgeometry --shell "$window")"
click_at "$X" "$Y" $SWITCH_AT
wait_until 20 shows "$reading" || fail "no reading after one click at the first start"
close_program "$close_window" || fail "the program did not end cleanly at the first start"
echo "e2e: the adapter listed and named on the accessibility bus, chosen, connected, kept as line 1;"
echo "     a first start named it and connected with one click"
echo "What the accessibility bus told of the focus:"
cat "$work/focus.log"
