#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format makes of it, and names
# the files.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/tivrel-format.$$; then
    grep -o '^[^:]*:' /tmp/tivrel-format.$$ | sort -u | sed 's/:$/: not formatted/'
    rm -f /tmp/tivrel-format.$$
    echo "Run: clang-format -i on the files above." >&2
    exit 1
fi
rm -f /tmp/tivrel-format.$$
echo "clang-format: ${#files[@]} files formatted"
