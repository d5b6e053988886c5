#!/usr/bin/env bash
# The window program's command line, through the real binary on Qt's offscreen platform:
# --help and --version print and end without a window or a file; a bad command line ends with
# status 2; no display ends with one line and status 1; --folder and --home-folder make the
# folder the working folder, created when missing; --connect and --log start logging by
# themselves. Usage: window_options_e2e.sh TIVREL7 SIM
set -uo pipefail
tivrel7=$1 sim=$2
source "$(dirname "$0")/../../scripts/x11-lib.sh"
begin_run
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the program in an empty folder of its own: run_in NAME ARGS...; sets OUT, ERR, STATUS.
run_in() {
    local name=$1
    shift
    mkdir -p "$WORK/$name"
    (cd "$WORK/$name" && timeout 20 env QT_QPA_PLATFORM=offscreen "$tivrel7" "$@" \
        >"$WORK/$name.out" 2>"$WORK/$name.err")
    STATUS=$?
    OUT=$(cat "$WORK/$name.out") ERR=$(cat "$WORK/$name.err")
}

# What ends at once, without a window, and leaves the folder empty.
#   name | arguments | status | stream that speaks | a text it holds
while IFS='|' read -r name arguments status stream text; do
    read -r -a args <<<"$arguments"
    run_in "$name" "${args[@]}"
    [ "$STATUS" -eq "$status" ] || fail "$name: status $STATUS, expected $status ($ERR)"
    if [ "$stream" = out ]; then said=$OUT silent=$ERR; else said=$ERR silent=$OUT; fi
    [[ "$said" == *"$text"* ]] || fail "$name: '$text' not in: $said"
    [ -z "$silent" ] || fail "$name: the other stream says: $silent"
    [ -z "$(ls -A "$WORK/$name")" ] || fail "$name: files written: $(ls -A "$WORK/$name")"
done <<'CASES'
help|--help|0|out|--folder FOLDER
help-short|-h|0|out|Użycie: tivrel7
version|--version|0|out|tivrel7 0.
unknown|--frobnicate|2|err|Nieznana opcja: --frobnicate
stray|COM3|2|err|Nieoczekiwany argument: COM3
folder-without-name|--folder|2|err|--folder wymaga nazwy folderu
both-folders|--folder /tmp --home-folder|2|err|wykluczają się
help-wins|--log --help|0|out|--connect
CASES

# No display at all: one line, status 1, no state file.
mkdir -p "$WORK/headless"
(cd "$WORK/headless" && timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    "$tivrel7" >"$WORK/headless.out" 2>"$WORK/headless.err")
status=$?
[ "$status" -eq 1 ] || fail "no display: status $status"
[ "$(wc -l <"$WORK/headless.err")" -eq 1 ] || fail "no display: not one line: $(cat "$WORK/headless.err")"
grep -q "brak ekranu" "$WORK/headless.err" || fail "no display: $(cat "$WORK/headless.err")"
[ ! -e "$WORK/headless/tivrel7.ini" ] || fail "no display: a state file was written"

# Starts the program in the background with the arguments, from the folder FROM, with HOME set:
# start_in FROM HOME ARGS...; sets APP.
start_in() {
    local from=$1 home=$2
    shift 2
    mkdir -p "$from"
    (cd "$from" && exec env QT_QPA_PLATFORM=offscreen HOME="$home" "$tivrel7" "$@") \
        >>"$WORK/window.log" 2>&1 &
    APP=$!
    PIDS+=($APP)
}
stop_app() {
    kill -TERM "$APP" 2>/dev/null
    for _ in $(seq 1 100); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
    wait "$APP"
}

# --folder: a folder that does not exist yet, given as "~/..."; the state file goes there.
start_in "$WORK/started-here" "$WORK/home" --folder "~/akwarium/zbiornik 1"
wait_until 20 test -s "$WORK/home/akwarium/zbiornik 1/tivrel7.ini" ||
    fail "--folder: no state file in the new folder"
stop_app || fail "--folder: did not end cleanly on SIGTERM"
[ -z "$(ls -A "$WORK/started-here")" ] || fail "--folder: files in the folder it started in"

# --home-folder: ~/Tivrel-7.
start_in "$WORK/launcher" "$WORK/home2" --home-folder
wait_until 20 test -s "$WORK/home2/Tivrel-7/tivrel7.ini" || fail "--home-folder: no state file"
stop_app || fail "--home-folder: did not end cleanly"
[ -z "$(ls -A "$WORK/launcher")" ] || fail "--home-folder: files in the launcher's folder"

# A folder that cannot be made: status 1 and the reason.
touch "$WORK/a-file"
run_in blocked --folder "$WORK/a-file/below"
[ "$STATUS" -eq 1 ] || fail "blocked folder: status $STATUS"
[[ "$ERR" == *"Nie można utworzyć folderu roboczego"* ]] || fail "blocked folder: $ERR"

# --connect --log: connected and logging without a click; the log ends with its end name.
start_simulator "$sim" "$WORK/ttyTivrel7" || fail "the simulator did not start"
mkdir -p "$WORK/logging"
printf '%s\r\n100\r\n60\r\n345\r\n620\r\n' "$WORK/ttyTivrel7" >"$WORK/logging/tivrel7.ini"
start_in "$WORK/logging" "$WORK/home3" --connect --log
wait_until 20 bash -c "ls '$WORK/logging' | grep -q '\.csv$'" || fail "--connect --log: no log"
sleep 2
stop_app || fail "--connect --log: did not end cleanly"
log=$(ls "$WORK/logging" | grep '\.csv$')
[[ "$log" == *"}    "*".csv" ]] || fail "--connect --log: the log has no end name: $log"
rows=$(grep -c '' "$WORK/logging/$log" 2>/dev/null || echo 0)
[ "$rows" -ge 2 ] || fail "--connect --log: header and rows expected, found $rows lines"

# Without options nothing is switched on: the same start leaves no log.
mkdir -p "$WORK/quiet"
cp "$WORK/logging/tivrel7.ini" "$WORK/quiet/"
start_in "$WORK/quiet" "$WORK/home4"
sleep 3
stop_app || fail "no options: did not end cleanly"
! ls "$WORK/quiet" | grep -q '\.csv$' || fail "no options: a log was started"

[ "$failures" -eq 0 ] && echo "all window option cases passed"
exit $((failures > 0))
