#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test headless,
# then the fuzz targets for a short while each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
# The tests read dates and numbers in a fixed English locale.
if ! locale -a 2>/dev/null | grep -qi '^en_US.utf8$'; then
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    "${sudo[@]}" sed -i 's/^# *en_US.UTF-8/en_US.UTF-8/' /etc/locale.gen
    "${sudo[@]}" locale-gen >/dev/null
fi
jobs=$(nproc)
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTIDEMARK_WERROR=ON -DTIDEMARK_BUILD_BENCH=ON
cmake --build build-tests -j "$jobs"
ctest --test-dir build-tests --output-on-failure -j "$jobs"
if [ -x scripts/fuzz.sh ] || [ -f scripts/fuzz.sh ]; then
    bash scripts/fuzz.sh 30
fi
