#!/usr/bin/env bash
# Installs the Debian packages the build needs (as root, or through sudo).
# Usage: scripts/deps.sh [run|test]
set -euo pipefail
what=${1:-run}
packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev libssl-dev
          fonts-liberation fonts-dejavu-core libgl-dev tzdata libical-dev)
if [ "$what" = test ]; then
    packages+=(libbenchmark-dev clang libclang-rt-14-dev desktop-file-utils appstream
               libglib2.0-bin locales dbus-daemon qt6-base-private-dev file dpkg-dev lintian help2man
               python3 python3-icalendar clang-format-14
               xvfb xauth at-spi2-core python3-pyatspi)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
