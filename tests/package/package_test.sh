#!/usr/bin/env bash
# Builds the .deb, checks it as Debian does (lintian: no error and no warning), unpacks it into a
# temporary root (dpkg -x), validates its desktop entry and AppStream metainfo, and starts the
# installed program under Xvfb through a real launcher with its desktop entry's command and a
# fresh home folder: its window appears, and closing it writes ~/Tivrel-7/tivrel7.ini.
set -euo pipefail
build=$1 close_window=$2
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x11-lib.sh"

work="$(mktemp -d)"
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb="$(ls "$work"/out/*.deb | head -n 1)"
[ -f "$deb" ] || fail "no .deb was made"
[ "$(dpkg-deb --field "$deb" Package)" = "tivrel7" ] || fail "wrong package name"
depends="$(dpkg-deb --field "$deb" Depends)"
case "$depends" in *libqt6serialport6*) ;; *) fail "Depends lacks QtSerialPort: $depends" ;; esac
case "$depends" in *fonts-liberation*) ;; *) fail "Depends lacks the window's font: $depends" ;; esac
case "$depends" in *libmosquitto1*) ;; *) fail "Depends lacks the MQTT client: $depends" ;; esac
case "$depends" in *libqt6charts6*) ;; *) fail "Depends lacks the history's charts: $depends" ;; esac
case "$depends" in *libqt6sql6-sqlite*) ;; *) fail "Depends lacks the store's SQLite driver: $depends" ;; esac
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian"; }
grep -E '^[EW]: ' "$work/lintian.log" && fail "lintian has errors or warnings"

root="$work/root"
dpkg -x "$deb" "$root"
for file in usr/bin/tivrel7 usr/lib/tivrel7/tivrel7-sim usr/lib/tivrel7/plugins/tivrel7-mqtt.so \
            usr/lib/tivrel7/plugins/tivrel7-history.so \
            usr/share/applications/tivrel7.desktop \
            usr/share/metainfo/pl.tivrel7.tivrel7.metainfo.xml \
            usr/share/man/man1/tivrel7.1.gz usr/share/man/man1/tivrel7-logger.1.gz \
            usr/share/doc/tivrel7/copyright usr/share/doc/tivrel7/changelog.gz \
            usr/share/doc/tivrel7/examples/99-tivrel7.rules; do
    [ -e "$root/$file" ] || fail "the package lacks /$file"
done
[ ! -e "$root/usr/bin/tivrel7-sim" ] || fail "the simulator is in the users' command path"
# The icons: every size the icon theme looks for, with a transparent ground.
for size in 16 22 24 32 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/tivrel7.png"
    [ "$(identify -format '%wx%h %A' "$icon")" = "${size}x${size} True" ] || fail "icon ${size}: $(identify "$icon")"
    [ "$(convert "$icon" -format '%[fx:round(255*p{0,0}.a)]' info:)" = "0" ] || fail "icon ${size}: corner not transparent"
done
# tivrel7-logger as a service: the program, its unit and its system user.
for file in usr/bin/tivrel7-logger lib/systemd/system/tivrel7-logger@.service \
            usr/lib/sysusers.d/tivrel7.conf; do
    [ -e "$root/$file" ] || fail "the package lacks /$file"
done
unit="$root/lib/systemd/system/tivrel7-logger@.service"
for line in 'Type=notify' 'ExecStart=/usr/bin/tivrel7-logger --port /dev/%I --folder /var/lib/tivrel7/%i' \
            'User=tivrel7' 'StateDirectory=tivrel7/%i' 'StateDirectoryMode=0755' 'UMask=0022' \
            'Restart=on-failure'; do
    grep -qxF "$line" "$unit" || fail "the unit lacks $line"
done
grep -q '^WatchdogSec=' "$unit" || fail "the unit has no watchdog"
grep -q '^DynamicUser' "$unit" && fail "the unit uses DynamicUser"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./postinst | grep -q 'systemd-sysusers tivrel7.conf' ||
    fail "the postinst does not make the system user"
# The user the unit runs as, as systemd-sysusers makes it from the package's file, in a root of
# its own with only root and dialout in it.
mkdir -p "$root/etc"
printf 'root:x:0:0:root:/root:/bin/sh\n' >"$root/etc/passwd"
printf 'root:x:0:\ndialout:x:20:\n' >"$root/etc/group"
touch "$root/etc/shadow" "$root/etc/gshadow"
if command -v systemd-sysusers >/dev/null; then
    systemd-sysusers --root="$root" >"$work/sysusers.log" 2>&1 || { cat "$work/sysusers.log"; fail "systemd-sysusers"; }
    grep -q '^tivrel7:x:[0-9]*:[0-9]*:.*:/var/lib/tivrel7:' "$root/etc/passwd" || fail "no system user tivrel7"
    grep -q '^dialout:x:20:tivrel7$' "$root/etc/group" || fail "tivrel7 is not in dialout"
fi
# systemd's own check of the unit for one port, against the package's files (and the system's
# own units, which the unit's dependencies name): nothing to say, not even a warning.
if command -v systemd-analyze >/dev/null; then
    cp -rn /lib/systemd/system/. "$root/lib/systemd/system/" 2>/dev/null || true
    verify="$(systemd-analyze --man=no verify --root="$root" \
              /lib/systemd/system/tivrel7-logger@ttyUSB0.service 2>&1)" || { echo "$verify"; fail "systemd-analyze verify"; }
    [ -z "$verify" ] || { echo "$verify"; fail "systemd-analyze verify has warnings"; }
fi
"$root/usr/bin/tivrel7-logger" --version | grep -q '^tivrel7-logger ' || fail "the installed logger"
if readelf -d "$root/usr/bin/tivrel7-logger" | grep -Eq 'libQt6(Gui|Widgets)'; then
    fail "the installed logger links a display library"
fi
grep -q '^Exec=tivrel7 --home-folder$' "$root/usr/share/applications/tivrel7.desktop" || fail "desktop entry Exec"
grep -q '^Icon=tivrel7$' "$root/usr/share/applications/tivrel7.desktop" || fail "desktop entry Icon"
if command -v desktop-file-validate >/dev/null; then
    said="$(desktop-file-validate "$root/usr/share/applications/tivrel7.desktop" 2>&1)" ||
        { echo "$said"; fail "desktop entry invalid"; }
    [ -z "$said" ] || { echo "$said"; fail "desktop-file-validate has remarks"; }
fi
appstreamcli validate --no-net "$root/usr/share/metainfo/pl.tivrel7.tivrel7.metainfo.xml" \
    >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; fail "appstreamcli validate"; }
man -l "$root/usr/share/man/man1/tivrel7.1.gz" 2>&1 >/dev/null | grep . && fail "the manual page has faults"

# Started as a desktop's menu starts it: a launcher runs the entry's command from the folder it
# stands in, with the user's home; the program's files go to ~/Tivrel-7 and nowhere else.
start_xvfb || fail "Xvfb did not start"
home="$work/home" launcher="$work/launcher"
mkdir -p "$home" "$launcher"
(cd "$launcher" && HOME="$home" PATH="$root/usr/bin:$PATH" \
    gio launch "$root/usr/share/applications/tivrel7.desktop") >"$work/run.log" 2>&1 ||
    { cat "$work/run.log"; fail "gio launch"; }
window="$(wait_for_window 'PH Controller')"
[ -n "$window" ] || { cat "$work/run.log"; fail "the installed program showed no window"; }
app="$(xdotool getwindowpid "$window")"
[ "$(readlink "/proc/$app/exe")" = "$root/usr/bin/tivrel7" ] || fail "the window is not the installed program's"
tr '\0' ' ' <"/proc/$app/cmdline" | grep -q -- '--home-folder' || fail "not started with the entry's command"
"$close_window" "PH Controller" || fail "could not ask the window to close"
for _ in $(seq 1 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the installed program did not end"
app=""
[ "$(tr -cd '\n' <"$home/Tivrel-7/tivrel7.ini" | wc -c)" -eq 5 ] || fail "~/Tivrel-7/tivrel7.ini not written"
[ -z "$(ls -A "$launcher")" ] || fail "files in the launcher's folder: $(ls -A "$launcher")"
case "$("$root/usr/lib/tivrel7/tivrel7-sim" --help)" in *--link*) ;; *) fail "the installed simulator" ;; esac
echo "package: $(basename "$deb") passes lintian; installs tivrel7, tivrel7-logger with its unit and system user, the simulator, the desktop entry, icons, metainfo, manual pages and udev example; the installed program runs from its menu entry"
