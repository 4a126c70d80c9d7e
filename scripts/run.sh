#!/usr/bin/env bash
# Builds the program and starts it from the build folder (a portable program).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIDEMARK_BUILD_TESTS=OFF
cmake --build build-release --target tidemark-events tidemark-sample-settings
# A first start without a feed server: point the four news types at the
# sample weeks shipped in the repository, moved to the current week. The tool
# finds the settings file as the program will (beside the executable, or in
# the user's data folder when the build folder may not hold it) and leaves
# an existing one alone.
build-release/tidemark-sample-settings "$PWD/samples" "$PWD/build-release/samples" --program-folder build-release
exec build-release/tidemark-events "$@"
