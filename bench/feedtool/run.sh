#!/usr/bin/env bash
# tidemark-feed on a 40,000-event week (the real week 2023-12-10 repeated),
# beside `cat` of the same file: wall time (hyperfine) and peak memory.
# Usage: bench/feedtool/run.sh BUILD-FOLDER   (a Release build with -DTIDEMARK_BUILD_BENCH=ON)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-release}
week="$build/bench-week-40000.xml"
"$build/bench_bigweek" tests/data/ff-week-2023-12-10.xml 40000 "$week"
echo "week: $week ($(stat -c %s "$week") bytes)"
tool="$build/tidemark-feed --now 2023-12-13T00:00:00Z"
hyperfine -N --warmup 3 --runs 20 \
    "cat $week" \
    "$tool --format json $week" \
    "$tool --format tsv $week"
for format in json tsv; do
    peak=$( { /usr/bin/time -f '%M' $tool --format $format "$week" >/dev/null; } 2>&1 | tail -n 1)
    echo "peak memory, --format $format: $((peak / 1024)) MiB"
done
