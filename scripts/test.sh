#!/usr/bin/env bash
# Builds everything with warnings as errors, runs the fuzz targets for a
# short while each, then every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
# Every C++ file keeps the repository's format; a file that drifts fails here.
bash scripts/format.sh --check
# The tests read dates and numbers in a fixed English locale.
if ! locale -a 2>/dev/null | grep -qi '^en_US.utf8$'; then
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    "${sudo[@]}" sed -i 's/^# *en_US.UTF-8/en_US.UTF-8/' /etc/locale.gen
    "${sudo[@]}" locale-gen >/dev/null
fi
jobs=$(nproc)
# One build serves all: warnings are errors, and the tests run under the
# address and undefined-behaviour sanitizers (Qt's own allocations at exit
# are not ours to report, so leak detection stays off).
# The built-in feed addresses are the public feeds; the tests' build points
# them under the reserved .invalid domain, so no test can reach them.
feeds=()
for type in forex:ff energy:ee metal:mm crypto:cc; do
    name=${type%%:*} prefix=${type##*:}
    upper=${name^^}
    feeds+=("-DTIDEMARK_FEED_${upper}_URL=https://feeds.tidemark.invalid/${prefix}_calendar_thisweek.xml"
            "-DTIDEMARK_FEED_${upper}_NEXTWEEK_URL=https://feeds.tidemark.invalid/${prefix}_calendar_nextweek.xml")
done
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTIDEMARK_WERROR=ON \
      -DTIDEMARK_SANITIZE=ON -DTIDEMARK_BUILD_BENCH=ON "${feeds[@]}"
cmake --build build-tests -j "$jobs"
# The fuzz targets run for a short while each (a clang build of their own).
bash scripts/fuzz.sh 30
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-tests --output-on-failure -j "$jobs"
# The Debian package: a stripped Release build of the two programs, made and
# checked (contents, lintian, the unpacked tool running).
bash scripts/package.sh build-package
