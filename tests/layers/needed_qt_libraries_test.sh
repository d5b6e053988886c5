#!/usr/bin/env bash
# Each layer uses only the Qt libraries its line allows: for every "name=program=Lib,Lib" given,
# the Qt libraries the program needs (readelf -d) must be exactly those listed. A library marked
# "?" ("Qt6OpenGL?") may be needed or not: one that a library of the layer brings along and an
# optimised build drops as unused.
set -euo pipefail
failed=0
for entry in "$@"; do
    IFS='=' read -r name program allowed <<<"$entry"
    needed=$(readelf -d "$program" | sed -n 's/.*Shared library: \[lib\(Qt6[A-Za-z]*\)\.so.*/\1/p' |
             sort | paste -sd, -)
    optional=$(tr ',' '\n' <<<"$allowed" | sed -n 's/?$//p' | sort)
    expected=$(tr ',' '\n' <<<"$allowed" | grep -v '?$' | sort | paste -sd, -)
    required=$(tr ',' '\n' <<<"$needed" | grep -vxF -f <(printf '%s\n' "$optional" | grep .) |
               sort | paste -sd, - || true)
    if [[ -z "$optional" ]]; then
        required="$needed"
    fi
    if [[ "$required" == "$expected" ]]; then
        echo "ok: $name needs $needed"
    else
        echo "FAIL: $name needs [$needed], allowed [$allowed]"
        failed=1
    fi
done
exit $failed
