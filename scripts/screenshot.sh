#!/usr/bin/env bash
# Remakes resources/screenshots/: the real main window with the sample weeks
# of samples/, drawn offscreen at a fixed moment so the pictures change only
# when the program does: main-window.png at its first size, wide-list.png
# maximised on a 1600 x 1000 screen, wide-list-scale2.png the same at a
# scale factor of 2 (a 3200 x 2000 screen).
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
shoot() { # SCREEN_WIDTH SCREEN_HEIGHT SCALE OUTPUT [OPTIONS...]
    local width=$1 height=$2 scale=$3 out=$4
    shift 4
    printf '{"screens": [{"name": "Shot", "x": 0, "y": 0, "width": %d, "height": %d, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}' \
        "$width" "$height" >"$scratch/screen.json"
    QT_QPA_PLATFORM="offscreen:configfile=$scratch/screen.json" QT_SCALE_FACTOR="$scale" \
        TZ=UTC LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 \
        XDG_RUNTIME_DIR="$scratch" QT_LOGGING_RULES='qt.qpa.*=false' \
        "$build/tidemark-screenshot" --now "$now" "$@" "$scratch" "$out"
    echo "$out"
}
shoot 800 600 1 resources/screenshots/main-window.png
shoot 1600 1000 1 resources/screenshots/wide-list.png --maximized
shoot 3200 2000 2 resources/screenshots/wide-list-scale2.png --maximized
