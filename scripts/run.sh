#!/usr/bin/env bash
# Builds the program and starts it from the build folder (a portable program).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIDEMARK_BUILD_TESTS=OFF
cmake --build build-release --target tidemark-events tidemark-sample-settings
# A first start without a feed server: point the four news types at the
# sample weeks shipped in the repository, moved to the current week.
if [ ! -e build-release/tidemark-events.ini ]; then
    echo "No settings file yet: writing build-release/tidemark-events.ini with the sample weeks of samples/ (dates moved to this week)."
    build-release/tidemark-sample-settings "$PWD/samples" build-release/samples build-release/tidemark-events.ini
fi
exec build-release/tidemark-events "$@"
