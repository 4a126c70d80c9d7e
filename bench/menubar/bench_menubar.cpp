// The clock tick runs every second for the life of the main window; its share
// of a core should stay far below a millisecond per tick.
#include "menubar/uptime.h"
#include "platform/boottime.h"
#include "platform/clock.h"
#include "text/clockformat.h"

#include <benchmark/benchmark.h>

using namespace tidemark;

static void BM_LastBootUpTime(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(lastBootUpTime());
}
BENCHMARK(BM_LastBootUpTime);

static void BM_UptimeText(benchmark::State &state)
{
    const QString boot = QStringLiteral("20260101000000.000000+060");
    const QDateTime now = Clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(getUptimeText(boot, now));
}
BENCHMARK(BM_UptimeText);

static void BM_ClockText(benchmark::State &state)
{
    const QDateTime now = Clock::localNow();
    for (auto _ : state)
        benchmark::DoNotOptimize(clockText(now));
}
BENCHMARK(BM_ClockText);

// Everything one tick computes.
static void BM_WholeTick(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(clockText(Clock::localNow()));
        benchmark::DoNotOptimize(getUptimeText());
    }
}
BENCHMARK(BM_WholeTick);

BENCHMARK_MAIN();
