#!/usr/bin/env bash
# links_no_gui.sh BINARY: fails when the binary's dynamic section needs a Qt Gui or Widgets
# library (or any X11, OpenGL or xcb one), and when it does not need Qt Core.
set -euo pipefail
binary=$1
needed="$(readelf -d "$binary" | awk '/\(NEEDED\)/ {gsub(/[][]/, "", $NF); print $NF}')"
echo "$binary needs:"
echo "$needed" | sed 's/^/  /'
if echo "$needed" | grep -Eq '^lib(Qt6(Gui|Widgets|OpenGL|XcbQpa)|X11|xcb|GL)'; then
    echo "FAIL: the logger links a display library" >&2
    exit 1
fi
echo "$needed" | grep -q '^libQt6Core\.so' || { echo "FAIL: no Qt Core?" >&2; exit 1; }
echo "no display library"
