#!/usr/bin/env bash
# Installs the Debian packages a task needs, when missing:
#   install-deps.sh run   building and running the programs (and the run command's private X
#                         server for a machine without a display)
#   install-deps.sh test  that, and what the tests use (the default)
#   install-deps.sh ci    that, and clang for the fuzzers
#   install-deps.sh i386  the test profile, and the 32-bit x86 compiler and libraries the
#                         unsigned-char 32-bit build of the programs and unit tests needs
#                         (adds the i386 architecture to dpkg)
set -euo pipefail
profile="${1:-test}"

run_packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-serialport-dev libqt6serialport6 libjpeg-dev libsystemd-dev libmosquitto-dev
    libqt6sql6-sqlite qt6-charts-dev libqt6opengl6-dev
    fonts-liberation fonts-dejavu-core
    xvfb xauth xdotool imagemagick x11-utils
)
test_packages=(
    libgtest-dev libx11-dev clang-format openbox
    dpkg-dev desktop-file-utils file lintian appstream libglib2.0-bin man-db
    dbus-daemon dbus-bin python3-dbusmock systemd faketime mosquitto mosquitto-clients
    at-spi2-core sqlite3 libxdamage-dev
)
ci_packages=(clang libclang-rt-14-dev)
# The i386 libraries are Multi-Arch: same: they install beside the machine's own, at the same
# version; moc and rcc stay the machine's own.
i386_packages=(
    g++-i686-linux-gnu
    qt6-base-dev:i386 qt6-serialport-dev:i386 libjpeg-dev:i386 libsystemd-dev:i386
    libmosquitto-dev:i386 libgtest-dev:i386 libx11-dev:i386
    libqt6sql6-sqlite:i386 qt6-charts-dev:i386 libqt6opengl6-dev:i386
)

case "$profile" in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
ci) packages=("${run_packages[@]}" "${test_packages[@]}" "${ci_packages[@]}") ;;
i386) packages=("${run_packages[@]}" "${test_packages[@]}" "${i386_packages[@]}") ;;
*) echo "usage: install-deps.sh [run|test|ci|i386]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
if [ "$profile" = i386 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
fi
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
