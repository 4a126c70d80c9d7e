// The calendar's work after a download and while scrolling, offscreen:
// showWholeWeek (nine filters and the all-events view, each rebuilding the
// list) plus one paint of the rows in view; a filter by currencies and
// impacts; and one page of scrolling.
#include "calendar/calendarfixture.h"
#include "calendar/calendarmodel.h"
#include "calendar/views/eventlist.h"
#include "platform/clock.h"
#include "platform/clockalarm.h"
#include "ui/twips.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace tidemark;

namespace {

QByteArray weekFor(int events)
{
    return events == 0 ? test::readTestData(QStringLiteral("ff-week-2023-12-10.xml"))
                       : test::syntheticWeek(events);
}

struct Calendar
{
    CalendarModel model;
    std::unique_ptr<EventList> list;
    QImage target{tw(EventList::kPanelWidth), tw(EventList::kPanelHeight),
                  QImage::Format_ARGB32_Premultiplied};

    explicit Calendar(const QByteArray &xml)
    {
        test::deliverFeed(model, xml);
        list = std::make_unique<EventList>(&model);
    }
    void paint()
    {
        list->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
};

// Resident memory of the process, from the kernel's own count.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : 0;
}

// Argument 0 is a real week (108 events); any other is that many events.
void BM_AIOCalandarAndPaint(benchmark::State &state)
{
    Calendar calendar(weekFor(int(state.range(0))));
    for (auto _ : state) {
        calendar.model.showWholeWeek();
        calendar.paint();
    }
    state.counters["events"] = calendar.model.table().count();
}
BENCHMARK(BM_AIOCalandarAndPaint)->Arg(0)->Arg(32767)->Unit(benchmark::kMillisecond);

// A trader's filter: three currencies, then two impacts hidden (two pairs by
// turns, so each pass filters anew), the list rebuilt and painted.
void BM_FilterCurrenciesAndImpactsAndPaint(benchmark::State &state)
{
    Calendar calendar(weekFor(int(state.range(0))));
    const QStringList currencies = {QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("JPY")};
    const ImpactSet pairs[2] = {impactBit(ImpactClass::Low) | impactBit(ImpactClass::Holiday),
                                impactBit(ImpactClass::Medium) | impactBit(ImpactClass::Unknown)};
    int turn = 0;
    for (auto _ : state) {
        calendar.model.setCurrencies(currencies);
        calendar.model.setHiddenImpacts(pairs[turn ^= 1]);
        calendar.paint();
    }
    state.counters["events"] = calendar.model.table().count();
    state.counters["rows"] = calendar.model.rowCount();
}
BENCHMARK(BM_FilterCurrenciesAndImpactsAndPaint)->Arg(0)->Arg(32767)->Unit(benchmark::kMillisecond);

// The whole road of a download: parse, convert, showWholeWeek and one paint.
void BM_DownloadShown(benchmark::State &state)
{
    const QByteArray xml = weekFor(int(state.range(0)));
    CalendarModel model;
    EventList list(&model);
    QImage target(tw(EventList::kPanelWidth), tw(EventList::kPanelHeight),
                  QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        test::deliverFeed(model, xml);
        list.render(&target);
    }
    state.counters["events"] = model.table().count();
}
BENCHMARK(BM_DownloadShown)->Arg(0)->Arg(32767)->Unit(benchmark::kMillisecond);

// The wide list of a maximised window: the same rebuild (its lines by day
// are made anew with every rebuild) and one paint of a 1,400 x 800 list.
void BM_WideRebuildAndPaint(benchmark::State &state)
{
    Calendar calendar(weekFor(int(state.range(0))));
    calendar.list->resize(1400, 800);
    calendar.list->setWide(true);
    calendar.target = QImage(calendar.list->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        calendar.model.showWholeWeek();
        calendar.paint();
    }
    state.counters["events"] = calendar.model.table().count();
}
BENCHMARK(BM_WideRebuildAndPaint)->Arg(0)->Arg(32767)->Unit(benchmark::kMillisecond);

// One step of dragging the window's edge over the wide list of a real week:
// the list is laid out at the new size and painted whole.
void BM_WideResizeStep(benchmark::State &state)
{
    Calendar calendar(weekFor(0));
    // Shown, so that each resize lays the list out at once, as a window's does.
    calendar.list->setAttribute(Qt::WA_DontShowOnScreen);
    calendar.list->resize(1000, 700);
    calendar.list->show();
    calendar.list->setWide(true);
    int step = 0;
    for (auto _ : state) {
        const QSize size(1000 + step % 200, 700 + step % 100);
        ++step;
        calendar.list->resize(size);
        QImage target(size, QImage::Format_ARGB32_Premultiplied);
        calendar.list->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_WideResizeStep)->Unit(benchmark::kMillisecond);

// One page down and one paint; the cost must not depend on the week's size.
void BM_ScrollOnePage(benchmark::State &state)
{
    Calendar calendar(test::syntheticWeek(int(state.range(0))));
    QScrollBar *bar = calendar.list->scrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        calendar.paint();
    }
}
BENCHMARK(BM_ScrollOnePage)->Arg(40)->Arg(32767)->Unit(benchmark::kMicrosecond);

// What the minute's alarm costs: the strikes, the line at now and the
// next-event line renewed, and the rows in view painted again. The counter
// says how often the model's alarms woke the program over one simulated
// idle hour (no event in it): once a minute is the goal.
void BM_MinuteTick(benchmark::State &state)
{
    Clock::setFixed(QDateTime(QDate(2025, 1, 6), QTime(0, 0, 30), Qt::UTC));
    Calendar calendar(weekFor(int(state.range(0))));
    for (auto _ : state) {
        Clock::advance(60 * 1000);
        calendar.paint();
    }

    Clock::setFixed(QDateTime(QDate(2030, 1, 1), QTime(0, 0, 30), Qt::UTC)); // past every event
    QCoreApplication::processEvents();
    int wakes = 0;
    for (ClockAlarm *alarm : calendar.model.findChildren<ClockAlarm *>())
        QObject::connect(alarm, &ClockAlarm::fired, [&wakes] { ++wakes; });
    for (int second = 0; second < 3600; ++second) {
        Clock::advance(1000);
        QCoreApplication::processEvents();
    }
    state.counters["wakes_per_idle_hour"] = wakes;
    Clock::setFixed(QDateTime());
}
BENCHMARK(BM_MinuteTick)->Arg(0)->Arg(32767)->Unit(benchmark::kMicrosecond);

// How much resident memory a loaded and painted calendar of n events adds,
// measured in a fresh copy of this program so that no earlier benchmark's
// freed memory hides the growth.
qint64 residentGrowth(int events)
{
    const QByteArray xml = test::syntheticWeek(events);
    const qint64 before = residentBytes();
    Calendar calendar(xml);
    calendar.paint();
    return residentBytes() - before;
}

void BM_MemoryPerEvent(benchmark::State &state)
{
    double perEvent = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--resident-growth"), QString::number(state.range(0))});
        child.waitForFinished(120000);
        perEvent = child.readAllStandardOutput().trimmed().toDouble() / double(state.range(0));
    }
    state.counters["bytes_per_event"] = perEvent;
}
BENCHMARK(BM_MemoryPerEvent)->Arg(4000)->Arg(16000)->Arg(32767)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--resident-growth") == 0) {
        std::printf("%lld\n", static_cast<long long>(residentGrowth(QByteArray(argv[2]).toInt())));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
