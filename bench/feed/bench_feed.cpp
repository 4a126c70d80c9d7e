// How long a feed takes from bytes to converted table, as a multiple of one
// memchr pass over the same bytes (the cheapest thing that reads them all).
#include "calendar/feed/feedparser.h"
#include "calendar/feed/normalizer.h"
#include "calendar/time/namedzones.h"
#include "calendar/time/zonetable.h"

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
    const QByteArray week = realWeek();
    const qsizetype first = week.indexOf("<event>");
    const qsizetype last = week.lastIndexOf("</event>") + int(sizeof("</event>") - 1);
    const QByteArray events = week.mid(first, last - first);
    const int perWeek = int(events.count("<event>"));
    QByteArray feed = week.left(first);
    int count = 0;
    while (count + perWeek <= 32767) {
        feed += events;
        feed += "\r\n\t";
        count += perWeek;
    }
    // Top up to exactly 32,767 with the first events of the week.
    qsizetype at = 0;
    while (count < 32767) {
        const qsizetype end = events.indexOf("</event>", at) + int(sizeof("</event>") - 1);
        feed += events.mid(at, end - at);
        at = events.indexOf("<event>", end);
        ++count;
    }
    feed += "\r\n</weeklyevents>\r\n";
    return feed;
}

const QByteArray &feedFor(int which)
{
    static const QByteArray week = realWeek();
    static const QByteArray big = syntheticFeed();
    return which == 0 ? week : big;
}

// Processor time of this process, so a busy machine does not skew the ratio.
double cpuNanoseconds() { return double(std::clock()) * 1e9 / CLOCKS_PER_SEC; }

double memchrNanoseconds(const QByteArray &bytes)
{
    // A byte no feed holds, so every pass reads the whole buffer; passes
    // until enough time has gone by for the clock's resolution.
    const double start = cpuNanoseconds();
    long passes = 0;
    double elapsed = 0;
    do {
        for (int i = 0; i < 100; ++i) {
            const void *hit = std::memchr(bytes.constData(), 0x01, size_t(bytes.size()));
            benchmark::DoNotOptimize(hit);
            benchmark::ClobberMemory();
        }
        passes += 100;
        elapsed = cpuNanoseconds() - start;
    } while (elapsed < 2e7);
    return elapsed / double(passes);
}

void reportRatio(benchmark::State &state, const QByteArray &bytes, double perIterationNs)
{
    const double memchrNs = memchrNanoseconds(bytes);
    state.counters["memchr_ns"] = memchrNs;
    state.counters["x_memchr"] = perIterationNs / memchrNs;
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_BytesToConvertedTable(benchmark::State &state)
{
    const QByteArray &bytes = feedFor(int(state.range(0)));
    int events = 0;
    const double start = cpuNanoseconds();
    for (auto _ : state) {
        QString text = BytesToText(bytes);
        EventTable table;
        ParseFeed(text, table);
        ConvertEventTimes(table, 480);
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
    QString text = BytesToText(feedFor(int(state.range(0))));
    EventTable table;
    ParseFeed(text, table);
    const ZoneChoice zones[] = {ZoneChoice::row(26), ZoneChoice::named(QStringLiteral("America/New_York")),
                                ZoneChoice::named(QStringLiteral("local"))};
    const ZoneChoice &zone = zones[state.range(1)];
    for (auto _ : state) {
        ConvertEventTimes(table, zone.offsets());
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
    const QString text = BytesToText(bytes);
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
BENCHMARK(BM_Normalize)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"feed", "one_pass"})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
