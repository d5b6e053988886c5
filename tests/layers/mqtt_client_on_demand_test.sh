#!/usr/bin/env bash
# mqtt_client_on_demand_test.sh WINDOW PLUGIN LOGGER: the window never links libmosquitto (it
# loads the plugin when publishing is configured); the plugin and the logger do.
set -euo pipefail
needs_mosquitto() { readelf -d "$1" | grep -q 'Shared library: \[libmosquitto\.so'; }
failed=0
if needs_mosquitto "$1"; then echo "FAIL: the window links libmosquitto"; failed=1; else echo "ok: the window does not link libmosquitto"; fi
for program in "$2" "$3"; do
    if needs_mosquitto "$program"; then echo "ok: $(basename "$program") links libmosquitto"; else echo "FAIL: $(basename "$program") does not link libmosquitto"; failed=1; fi
done
exit $failed
