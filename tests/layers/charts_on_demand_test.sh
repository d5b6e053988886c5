#!/usr/bin/env bash
# charts_on_demand_test.sh WINDOW PLUGIN: the window never links Qt Charts (it loads the history
# plugin at the first Ctrl+H); the plugin does.
set -euo pipefail
needs_charts() { readelf -d "$1" | grep -q 'Shared library: \[libQt6Charts\.so'; }
failed=0
if needs_charts "$1"; then echo "FAIL: the window links Qt Charts"; failed=1; else echo "ok: the window does not link Qt Charts"; fi
if needs_charts "$2"; then echo "ok: $(basename "$2") links Qt Charts"; else echo "FAIL: $(basename "$2") does not link Qt Charts"; failed=1; fi
exit $failed
