#!/usr/bin/env bash
# Builds the programs and the unit tests as 32-bit x86 programs with an unsigned `char` into
# build-i386/ and runs the unit tests there: the Raspberry Pi's 32-bit sizes and ARM's unsigned
# `char`, on a 64-bit Debian machine with Debian's i386 libraries beside its own (installed by
# install-deps.sh i386). Warnings are errors, as in every CI build.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh" i386
build="$top/build-i386"
# moc, rcc and uic are the machine's own (QT_HOST_PATH); everything linked is i386. Optimised
# as the ordinary build, without its debug information, which takes a third of the compile time
# and serves no one here. GCC 12 for i386 takes a std::optional<double> whose value is read only
# when present for one that may be read uninitialised (GCC bug 80635); the 64-bit builds keep
# that warning on the same code.
cmake -S "$top" -B "$build" --toolchain "$top/cmake/i386-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
    -DQT_HOST_PATH=/usr -DCMAKE_CXX_FLAGS="-funsigned-char -Wno-maybe-uninitialized" -DTIVREL_WERROR=ON -DTIVREL_TESTS=ON \
    >/dev/null
programs=(tivrel7 tivrel7-logger tivrel7-sim)
cmake --build "$build" -j"$(nproc)" --target "${programs[@]}" tivrel_unit_tests
for program in "${programs[@]}"; do
    binary="$(find "$build" -name "$program" -type f -executable -print -quit)"
    if ! file -L "$binary" | grep -q 'ELF 32-bit LSB .*Intel 80386'; then
        echo "$program: not a 32-bit x86 program: $(file -L "$binary")" >&2
        exit 1
    fi
done
"$top/scripts/check-suites-built.sh" "$build" '^unit$'
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300 -L '^unit$'
