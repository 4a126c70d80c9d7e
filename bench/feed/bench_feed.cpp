// How long a feed takes from bytes to converted table, as a multiple of two
// memchr passes over the same bytes: one that counts every "<" (the least work
// a parser does) and one that searches for an absent byte (the memory's speed).
#include "calendar/feed/feedparser.h"
#include "calendar/feed/normalizer.h"
#include "calendar/time/namedzones.h"
#include "calendar/time/zonetable.h"
#include "support/repeatedweek.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <cstring>
#include <ctime>

using namespace tidemark;

namespace {

QByteArray realWeek()
{
    QFile f(QStringLiteral(TIDEMARK_TEST_DATA_DIR "/ff-week-2023-12-10.xml"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the real week");
    return f.readAll();
}

// The real week's events repeated up to 32,767 events, the most the original
// program could hold.
QByteArray syntheticFeed()
{
    return bench::repeatedWeek(realWeek(), 32767);
}

const QByteArray &feedFor(int which)
{
    static const QByteArray week = realWeek();
    static const QByteArray big = syntheticFeed();
    return which == 0 ? week : big;
}

// Processor time of this process, so a busy machine does not skew the ratio.
double cpuNanoseconds()
{
    return double(std::clock()) * 1e9 / CLOCKS_PER_SEC;
}

// Processor time of one pass of pass() over the bytes, repeated until the
// clock's resolution no longer matters.
template <typename Pass> double passNanoseconds(Pass pass)
{
    const double start = cpuNanoseconds();
    long passes = 0;
    double elapsed = 0;
    do {
        for (int i = 0; i < 100; ++i) {
            pass();
            benchmark::ClobberMemory();
        }
        passes += 100;
        elapsed = cpuNanoseconds() - start;
    } while (elapsed < 2e7);
    return elapsed / double(passes);
}

// The work baseline: one memchr walk that counts the "<" of the feed, as a
// parser must at least find every tag.
double countingMemchrNanoseconds(const QByteArray &bytes)
{
    return passNanoseconds([&] {
        const char *at = bytes.constData();
        const char *const end = at + bytes.size();
        long count = 0;
        while (const void *hit = std::memchr(at, '<', size_t(end - at))) {
            ++count;
            at = static_cast<const char *>(hit) + 1;
        }
        benchmark::DoNotOptimize(count);
    });
}

// The memory baseline: a search for a byte no feed holds reads the whole
// buffer at the memory's speed.
double absentMemchrNanoseconds(const QByteArray &bytes)
{
    return passNanoseconds([&] {
        const void *hit = std::memchr(bytes.constData(), 0x01, size_t(bytes.size()));
        benchmark::DoNotOptimize(hit);
    });
}

void reportRatio(benchmark::State &state, const QByteArray &bytes, double perIterationNs)
{
    const double countingNs = countingMemchrNanoseconds(bytes);
    const double absentNs = absentMemchrNanoseconds(bytes);
    state.counters["count_lt_ns"] = countingNs;
    state.counters["x_count_lt"] = perIterationNs / countingNs;
    state.counters["absent_ns"] = absentNs;
    state.counters["x_absent"] = perIterationNs / absentNs;
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_BytesToConvertedTable(benchmark::State &state)
{
    const QByteArray &bytes = feedFor(int(state.range(0)));
    int events = 0;
    const double start = cpuNanoseconds();
    for (auto _ : state) {
        QString text = bytesToText(bytes);
        EventTable table;
        parseFeed(text, table);
        convertEventTimes(table, 480);
        events = table.count();
        benchmark::DoNotOptimize(table);
    }
    const double ns = cpuNanoseconds() - start;
    state.counters["events"] = events;
    reportRatio(state, bytes, ns / double(state.iterations()));
}

// The conversion alone: a fixed row, a zone whose offset is looked up at
// every event's instant, and the computer's own zone.
void BM_ConvertEventTimes(benchmark::State &state)
{
    QString text = bytesToText(feedFor(int(state.range(0))));
    EventTable table;
    parseFeed(text, table);
    const ZoneChoice zones[] = {ZoneChoice::row(26), ZoneChoice::named(QStringLiteral("America/New_York")),
                                ZoneChoice::named(QStringLiteral("local"))};
    const ZoneChoice &zone = zones[state.range(1)];
    for (auto _ : state) {
        convertEventTimes(table, zone.offsets());
        benchmark::DoNotOptimize(table);
    }
    state.counters["events"] = table.count();
    state.counters["per_event"] =
        benchmark::Counter(double(table.count()) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The normaliser alone, one pass against the step-by-step form.
void BM_Normalize(benchmark::State &state)
{
    const QByteArray &bytes = feedFor(int(state.range(0)));
    const QString text = bytesToText(bytes);
    const bool onePass = state.range(1) == 1;
    const double start = cpuNanoseconds();
    for (auto _ : state) {
        QString out = onePass ? normalizeOnePass(text) : normalizeStepByStep(text);
        benchmark::DoNotOptimize(out);
    }
    const double ns = cpuNanoseconds() - start;
    reportRatio(state, bytes, ns / double(state.iterations()));
}

} // namespace

// Argument 0: the real week; 1: the synthetic 32,767-event feed.
BENCHMARK(BM_BytesToConvertedTable)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertEventTimes)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"feed", "zone"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Normalize)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"feed", "one_pass"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
