#!/usr/bin/env bash
# Each layer uses only the Qt libraries its line allows: for every "name=program=Lib,Lib" given,
# the Qt libraries the program needs (readelf -d) must be exactly those listed.
set -euo pipefail
failed=0
for entry in "$@"; do
    IFS='=' read -r name program allowed <<<"$entry"
    needed=$(readelf -d "$program" | sed -n 's/.*Shared library: \[lib\(Qt6[A-Za-z]*\)\.so.*/\1/p' |
             sort | paste -sd, -)
    expected=$(tr ',' '\n' <<<"$allowed" | sort | paste -sd, -)
    if [[ "$needed" == "$expected" ]]; then
        echo "ok: $name needs $needed"
    else
        echo "FAIL: $name needs [$needed], allowed [$expected]"
        failed=1
    fi
done
exit $failed
