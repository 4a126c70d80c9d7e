#!/usr/bin/env bash
# Remakes resources/screenshots/main-window.png: the real main window with
# the sample weeks of samples/, drawn offscreen at a fixed moment so the
# picture changes only when the program does.
# Usage: scripts/screenshot.sh [BUILD_DIR]   (default build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
now=2026-06-24T09:00:00Z
if [ ! -e "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIDEMARK_BUILD_TESTS=OFF
fi
cmake --build "$build" --target tidemark-screenshot tidemark-sample-settings
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/tidemark-sample-settings" --now "$now" "$PWD/samples" "$scratch/samples" "$scratch/tidemark-events.ini" >/dev/null
mkdir -p resources/screenshots
QT_QPA_PLATFORM=offscreen TZ=UTC LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 \
    XDG_RUNTIME_DIR="$scratch" QT_LOGGING_RULES='qt.qpa.*=false' \
    "$build/tidemark-screenshot" --now "$now" "$scratch" resources/screenshots/main-window.png
echo "resources/screenshots/main-window.png"
