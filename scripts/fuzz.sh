#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS seconds
# (default 30), starting from the real weeks and a few settings files. The
# seed is fixed (FUZZ_SEED, default 1) so that a run can be repeated; set
# another for a longer hunt.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTIDEMARK_BUILD_TESTS=OFF -DTIDEMARK_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_feed fuzz_profile

seeds_feed="$build/seeds/feed"
mkdir -p "$seeds_feed" "$build/corpus/fuzz_feed" "$build/corpus/fuzz_profile"
cp tests/data/ff-week-*.xml "$seeds_feed/"

run() {
    local target=$1
    shift
    echo "== $target for $seconds s"
    # New finds go to the first folder; the seed folders are only read.
    "$build/$target" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$build/$target-" "$@"
}
run fuzz_feed -dict=fuzz/feed.dict -max_len=16384 "$build/corpus/fuzz_feed" "$seeds_feed"
run fuzz_profile -max_len=4096 "$build/corpus/fuzz_profile" fuzz/seeds/profile
