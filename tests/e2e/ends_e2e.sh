#!/usr/bin/env bash
# The real program in a real X server, connected to the simulated device and logging, ended
# from outside instead of by its close button: ends_e2e.sh CASE TIVREL7 SIM
#   TERM, HUP, INT  that signal once: the close runs (tivrel7.ini written, the log renamed to
#                   its end name) and the program ends with status 0
#   second-signal   the close is held by an error box (tivrel7.ini cannot be written), and a
#                   second SIGTERM ends the program at once
#   xserver-gone    the X server is killed: Qt ends the program with exit(1), and the exit
#                   handler still renames the log and writes tivrel7.ini
set -euo pipefail
case_name=$1
tivrel7="$(realpath "$2")" sim="$(realpath "$3")"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x11-lib.sh"
export LC_ALL=C

begin_run
work=$WORK
fail() {
    echo "FAIL ($case_name): $*" >&2
    ls -la "$work" >&2 || true
    cat "$work/tivrel7.log" >&2 || true
    exit 1
}

date_part='[0-9][0-9]-[0-9][0-9]-[0-9][0-9]'
start_pattern="^$date_part \{[0-9]{6}\}\.csv$"
end_pattern="^$date_part \{[0-9]{6}\}    $date_part \{[0-9]{6}\}\.csv$"
log_file() { ls "$work" | grep -E "$1" | head -n 1; }

# Waits up to SECONDS for the program to end; sets STATUS to its exit status.
wait_for_end() {
    for _ in $(seq 1 $(($1 * 10))); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$APP" 2>/dev/null && return 1
    STATUS=0
    wait "$APP" || STATUS=$?
}

start_xvfb || fail "Xvfb did not start"
start_simulator "$sim" "$work/ttyTivrel7" --interval-ms 300 --seed 5 || fail "the simulator made no link"
left=40 top=50
# As from a terminal or a session: the signals at their defaults, whatever this shell left
# ignored for the commands it starts in the background (a program keeps an ignored signal
# ignored, as `nohup` expects).
printf '#!/bin/sh\nexec env --default-signal=TERM,HUP,INT "%s"\n' "$tivrel7" >"$work/tivrel7-as-started"
chmod +x "$work/tivrel7-as-started"
start_program "$work/tivrel7-as-started" "$work" "$work/ttyTivrel7" "$left" "$top" || fail "no window appeared"
click_at "$left" "$top" $SWITCH_AT
sleep 1
click_at "$left" "$top" $CHECK_BOX_AT
wait_until 15 bash -c "ls '$work' | grep -qE '$start_pattern'" || fail "no log file was started"
started="$(log_file "$start_pattern")"
wait_until 5 bash -c "[ \$(wc -l <'$work/$started') -ge 2 ]" || fail "the log holds no row"
# The program read tivrel7.ini at its start: from now on only its end can write one.
rm "$work/tivrel7.ini"

expect_state_file() {
    [ -f "$work/tivrel7.ini" ] || fail "tivrel7.ini was not written"
    local expected
    expected="$(printf '%s\r\n%s\r\n%s\r\n345\r\n620\r\n' "$work/ttyTivrel7" "$left" "$top")"
    [ "$(cat "$work/tivrel7.ini")" = "$expected" ] || fail "tivrel7.ini: $(od -c "$work/tivrel7.ini" | head)"
}
expect_end_name() {
    [ -e "$work/$started" ] && fail "the log kept its start name $started"
    local finished
    finished="$(log_file "$end_pattern")"
    [ -n "$finished" ] || fail "no log file has an end name"
    [ "${finished%%    *}" = "${started%.csv}" ] || fail "end name $finished does not continue $started"
}

case "$case_name" in
TERM | HUP | INT)
    kill -s "$case_name" "$APP"
    wait_for_end 30 || fail "the program did not end after SIG$case_name"
    [ "$STATUS" -eq 0 ] || fail "exit status $STATUS after SIG$case_name"
    expect_state_file
    expect_end_name
    ;;
second-signal)
    mkdir "$work/tivrel7.ini" # a name that cannot be written as a file: the close shows an error box
    kill -s TERM "$APP"
    wait_until 20 bash -c "xdotool search --onlyvisible --name '^Tivrel-7\$' >/dev/null" ||
        fail "no error box appeared while the close wrote tivrel7.ini"
    kill -0 "$APP" 2>/dev/null || fail "the program ended before its error box was answered"
    kill -s TERM "$APP"
    wait_for_end 10 || fail "a second SIGTERM did not end the program"
    [ "$STATUS" -eq $((128 + 15)) ] || fail "exit status $STATUS, not that of SIGTERM"
    ;;
xserver-gone)
    kill "$XVFB_PID"
    wait_for_end 30 || fail "the program did not end when its X server went away"
    echo "exit status $STATUS after the X server went away"
    expect_state_file
    expect_end_name
    ;;
*) fail "unknown case" ;;
esac
echo "e2e ($case_name): $(ls "$work" | grep -E '\.csv$'), status $STATUS"
