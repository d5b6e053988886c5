#!/usr/bin/env bash
# mqtt_client_on_demand_test.sh PLUGIN PROGRAM...: only the plugin links libmosquitto; the
# programs (the window, the logger) load the plugin when publishing is configured, so that
# otherwise neither the client nor the TLS libraries it brings are loaded.
set -euo pipefail
needs_mosquitto() { readelf -d "$1" | grep -q 'Shared library: \[libmosquitto\.so'; }
plugin=$1
shift
failed=0
if needs_mosquitto "$plugin"; then echo "ok: $(basename "$plugin") links libmosquitto"; else echo "FAIL: $(basename "$plugin") does not link libmosquitto"; failed=1; fi
for program in "$@"; do
    if needs_mosquitto "$program"; then echo "FAIL: $(basename "$program") links libmosquitto"; failed=1; else echo "ok: $(basename "$program") does not link libmosquitto"; fi
done
exit $failed
