#!/usr/bin/env bash
# check-suites-built.sh BUILD LABEL-REGEX
# Fails when a test suite whose label matches LABEL-REGEX was not built in BUILD. A build of
# some targets alone (the sanitized and the 32-bit builds) leaves the other suites out, and
# ctest lists an unbuilt suite as one unlabelled "<suite>_NOT_BUILT" test, which a run by label
# skips without a word.
set -euo pipefail
build="$1"
labels="$2"
listing="$build/tests/suite-labels.txt"
[ -f "$listing" ] || { echo "$listing is missing: configure $build with the tests" >&2; exit 1; }
missing=()
while read -r suite; do
    label="$(awk -v s="$suite" '$1 == s { print $2 }' "$listing")"
    if [ -z "$label" ] || [[ "$label" =~ $labels ]]; then
        missing+=("$suite (${label:-no label})")
    fi
done < <(ctest --test-dir "$build" -N | sed -nE 's/^ *Test +#[0-9]+: (.*)_NOT_BUILT$/\1/p')
if [ ${#missing[@]} -gt 0 ]; then
    echo "suites not built in $build: ${missing[*]}" >&2
    exit 1
fi
