// "Now" among the rows: where the line falls, the line that counts down to
// the next event, and the model keeping both current as the clock, the
// filters and the zone move.
#include "calendar/calendarmodel.h"
#include "calendar/nextevent.h"
#include "calendar/time/zonetable.h"
#include "calendarfixture.h"
#include "platform/clock.h"
#include "platform/clockalarm.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace tidemark;
using namespace tidemark::test;

namespace {

QDateTime utc(int day, int hour, int minute, int second = 0, int ms = 0)
{
    return QDateTime(QDate(2025, 1, day), QTime(hour, minute, second, ms), Qt::UTC);
}

struct Entry
{
    const char *country;
    const char *title;
    QDateTime at;          // the clock time, or the start of the GMT day
    bool timeKnown = true; // false: "All Day", "Tentative"
};

EventTable tableOf(const QList<Entry> &entries)
{
    EventTable table;
    for (const Entry &entry : entries) {
        table.titles << QString::fromUtf8(entry.title);
        table.countries << QString::fromUtf8(entry.country);
        table.instants << EventInstant{entry.at, entry.timeKnown};
    }
    return table;
}

// Tuesday 7 January 2025, times in GMT.
EventTable tuesday()
{
    return tableOf({{"EUR", "Early", utc(7, 8, 0)},
                    {"USD", "CPI m/m", utc(7, 13, 30)},
                    {"USD", "Core CPI m/m", utc(7, 13, 30)},
                    {"CAD", "Bank Holiday", utc(8, 0, 0), false},
                    {"GBP", "GDP m/m", utc(8, 7, 0)},
                    {"CNY", "Trade Talks", utc(9, 0, 0), false}});
}

int gmtRow()
{
    for (int r = 0; r < kTimeZoneRows; ++r) {
        if (timeZoneRow(r)->offsetMinutes == 0)
            return r;
    }
    return -1;
}

} // namespace

class TestNextEvent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Clock::setFixed(QDateTime()); }

    void nowRow_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("expected");
        const QList<int> all = {0, 1, 2, 3, 4, 5};
        QTest::newRow("before the week") << all << utc(6, 12, 0) << 0;
        QTest::newRow("after the first") << all << utc(7, 9, 0) << 1;
        // An event is begun once struck: not during its own second.
        QTest::newRow("its own second") << all << utc(7, 13, 30, 0, 400) << 1;
        QTest::newRow("the second after") << all << utc(7, 13, 30, 1) << 3;
        // Tomorrow's holiday has not begun: the line falls above it...
        QTest::newRow("before tomorrow's holiday") << all << utc(7, 23, 59) << 3;
        // ...and today's has, though it stays unstruck all day.
        QTest::newRow("during the holiday") << all << utc(8, 6, 0) << 4;
        QTest::newRow("after the week") << all << utc(10, 0, 0) << 6;
        QTest::newRow("rows filtered") << QList<int>{0, 4} << utc(7, 9, 0) << 1;
        QTest::newRow("no rows") << QList<int>{} << utc(7, 9, 0) << -1;
    }
    void nowRow()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QDateTime, now);
        QFETCH(int, expected);
        QCOMPARE(NextEvent::nowRow(tuesday(), rows, now), expected);
    }

    void line_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("zone"); // an IANA name, or empty for GMT
        QTest::addColumn<QString>("expected");
        const QList<int> all = {0, 1, 2, 3, 4, 5};
        QTest::newRow("one event") << QList<int>{0, 1} << utc(7, 12, 18) << QString()
                                   << QStringLiteral(
                                          "Tue 12:18 (GMT 0) \u00B7 Next: USD CPI m/m in 1 h 12 min (13:30)");
        QTest::newRow("several at the minute")
            << all << utc(7, 12, 18) << QString()
            << QStringLiteral("Tue 12:18 (GMT 0) \u00B7 Next: 2 events in 1 h 12 min (13:30)");
        // A late timer's milliseconds do not take a minute off.
        QTest::newRow("late tick") << all << utc(7, 12, 18, 0, 900) << QString()
                                   << QStringLiteral(
                                          "Tue 12:18 (GMT 0) \u00B7 Next: 2 events in 1 h 12 min (13:30)");
        QTest::newRow("in the zone") << all << utc(7, 12, 18) << QStringLiteral("America/New_York")
                                     << QStringLiteral(
                                            "Tue 07:18 (GMT -5) \u00B7 Next: 2 events in 1 h 12 min (08:30)");
        QTest::newRow("whole hours") << all << utc(7, 11, 30) << QString()
                                     << QStringLiteral(
                                            "Tue 11:30 (GMT 0) \u00B7 Next: 2 events in 2 h (13:30)");
        QTest::newRow("minutes") << all << utc(7, 13, 18) << QString()
                                 << QStringLiteral(
                                        "Tue 13:18 (GMT 0) \u00B7 Next: 2 events in 12 min (13:30)");
        QTest::newRow("under a minute")
            << all << utc(7, 13, 29, 1) << QString()
            << QStringLiteral("Tue 13:29 (GMT 0) \u00B7 Next: 2 events in less than 1 min (13:30)");
        // At its instant the event has begun: the line names the one after.
        // The holiday between, without a clock time, is never "next".
        QTest::newRow("at its instant")
            << all << utc(7, 13, 30) << QString()
            << QStringLiteral("Tue 13:30 (GMT 0) \u00B7 Next: GBP GDP m/m in 17 h 30 min (Wed 07:00)");
        // The day is the zone's: 07:00 GMT Wednesday is 02:00 Wednesday in
        // New York, and 20:00 Tuesday there is another day still.
        QTest::newRow("another day in the zone")
            << all << utc(8, 1, 0) << QStringLiteral("America/New_York")
            << QStringLiteral("Tue 20:00 (GMT -5) \u00B7 Next: GBP GDP m/m in 6 h (Wed 02:00)");
        QTest::newRow("same day in the zone")
            << all << utc(8, 5, 0) << QStringLiteral("America/New_York")
            << QStringLiteral("Wed 00:00 (GMT -5) \u00B7 Next: GBP GDP m/m in 2 h (02:00)");
        QTest::newRow("days away") << all << utc(6, 10, 0) << QString()
                                   << QStringLiteral(
                                          "Mon 10:00 (GMT 0) \u00B7 Next: EUR Early in 22 h (Tue 08:00)");
        QTest::newRow("after the last")
            << all << utc(8, 7, 0) << QString()
            << QStringLiteral("Wed 07:00 (GMT 0) \u00B7 No more events this week");
        QTest::newRow("filters hide the rest")
            << QList<int>{0, 3} << utc(7, 9, 0) << QString()
            << QStringLiteral("Tue 09:00 (GMT 0) \u00B7 No more events this week");
    }
    void line()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QDateTime, now);
        QFETCH(QString, zone);
        QFETCH(QString, expected);
        const ZoneOffsets offsets = zone.isEmpty() ? ZoneOffsets(0) : ZoneOffsets(QTimeZone(zone.toUtf8()));
        QCOMPARE(NextEvent::line(tuesday(), rows, now, offsets), expected);
    }

    void countdown_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        QTest::newRow("passed") << utc(7, 14, 0) << QStringLiteral("less than 1 min");
        QTest::newRow("59 s") << utc(7, 12, 59, 1) << QStringLiteral("less than 1 min");
        QTest::newRow("60 s") << utc(7, 12, 59) << QStringLiteral("1 min");
        QTest::newRow("61 s, a minute begun") << utc(7, 12, 58, 59) << QStringLiteral("2 min");
        QTest::newRow("a day") << utc(6, 13, 0) << QStringLiteral("1 d");
        QTest::newRow("a day and hours") << utc(5, 10, 0) << QStringLiteral("2 d 3 h");
    }
    void countdown()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        QCOMPARE(NextEvent::countdownText(now, utc(7, 13, 0)), expected);
    }

    // The model keeps both as the clock, the filters, the zone and the week
    // move, and says so.
    void modelFollows()
    {
        const QList<FixtureEvent> events = {FixtureEvent{.title = QStringLiteral("Early"),
                                                         .country = QStringLiteral("EUR"),
                                                         .date = QStringLiteral("01-07-2025"),
                                                         .time = QStringLiteral("8:00am")},
                                            FixtureEvent{.title = QStringLiteral("CPI m/m"),
                                                         .date = QStringLiteral("01-07-2025"),
                                                         .time = QStringLiteral("1:30pm")},
                                            FixtureEvent{.title = QStringLiteral("GDP m/m"),
                                                         .country = QStringLiteral("GBP"),
                                                         .date = QStringLiteral("01-07-2025"),
                                                         .time = QStringLiteral("3:00pm"),
                                                         .impact = QStringLiteral("Low")}};
        Clock::setFixed(utc(7, 9, 0, 0, 250));
        CalendarModel model;
        model.zones()->changeRow(gmtRow());
        QSignalSpy rowMoved(&model, &CalendarModel::nowRowChanged);
        QSignalSpy lineChanged(&model, &CalendarModel::nextEventLineChanged);
        // While the week downloads there is no "now" to show.
        model.selectNewsType(0);
        QCOMPARE(model.nowRow(), -1);
        QCOMPARE(model.nextEventLine(), QString());

        deliverFeed(model, feedXml(events));
        QCOMPARE(model.nowRow(), 1);
        QCOMPARE(model.nextEventLine(),
                 QStringLiteral(
                     "Tue 09:00 (GMT 0) \u00B7 Next: USD CPI : Month Over Month in 4 h 30 min (13:30)"));
        QVERIFY(rowMoved.count() > 0);
        QVERIFY(lineChanged.count() > 0);

        // The minute passes: the countdown follows, the line at now stays.
        rowMoved.clear();
        lineChanged.clear();
        Clock::setFixed(utc(7, 9, 1));
        QCOMPARE(model.nextEventLine(),
                 QStringLiteral(
                     "Tue 09:01 (GMT 0) \u00B7 Next: USD CPI : Month Over Month in 4 h 29 min (13:30)"));
        QCOMPARE(lineChanged.count(), 1);
        QCOMPARE(rowMoved.count(), 0);

        // The filters: one currency's rows, then the low impacts hidden.
        model.flagClicked(QStringLiteral("GBP"));
        QCOMPARE(model.nowRow(), 0);
        QCOMPARE(model.nextEventLine(),
                 QStringLiteral(
                     "Tue 09:01 (GMT 0) \u00B7 Next: GBP GDP : Month Over Month in 5 h 59 min (15:00)"));
        model.setHiddenImpacts(impactBit(ImpactClass::Low));
        QCOMPARE(model.nowRow(), -1);
        QCOMPARE(model.nextEventLine(), QStringLiteral("Tue 09:01 (GMT 0) \u00B7 No more events this week"));
        model.setHiddenImpacts(0);
        model.flagClicked(QStringLiteral("ALL"));
        QCOMPARE(model.nowRow(), 1);

        // The zone: the clock times move, the countdown does not.
        lineChanged.clear();
        QVERIFY(model.zones()->changeZone(QStringLiteral("America/New_York")));
        QCOMPARE(lineChanged.count(), 1);
        QCOMPARE(model.nextEventLine(),
                 QStringLiteral(
                     "Tue 04:01 (GMT -5) \u00B7 Next: USD CPI : Month Over Month in 4 h 29 min (08:30)"));

        // A jump of the clock past the week.
        Clock::setFixed(utc(8, 0, 0));
        QCOMPARE(model.nowRow(), 3);
        QCOMPARE(model.nextEventLine(), QStringLiteral("Tue 19:00 (GMT -5) \u00B7 No more events this week"));
    }

    // The line wakes the program once a minute and no more: over an idle
    // hour the model's alarm fires sixty times, and the line changes as often.
    // (Events add a wake at each instant, for the strikes.)
    void oneWakePerMinute()
    {
        const QList<FixtureEvent> events = {FixtureEvent{.title = QStringLiteral("Late"),
                                                         .date = QStringLiteral("01-07-2025"),
                                                         .time = QStringLiteral("11:30pm")}};
        Clock::setFixed(utc(7, 9, 0, 0, 250));
        CalendarModel model;
        deliverFeed(model, feedXml(events));
        const QList<ClockAlarm *> alarms = model.findChildren<ClockAlarm *>();
        QVERIFY(!alarms.isEmpty());
        QList<QSignalSpy *> spies;
        for (ClockAlarm *alarm : alarms)
            spies << new QSignalSpy(alarm, &ClockAlarm::fired);
        QSignalSpy lineChanged(&model, &CalendarModel::nextEventLineChanged);
        for (int second = 1; second <= 3600; ++second) {
            Clock::advance(1000);
            QCoreApplication::processEvents();
        }
        int fired = 0;
        for (QSignalSpy *spy : spies)
            fired += int(spy->count());
        qDeleteAll(spies);
        QCOMPARE(fired, 60);
        QCOMPARE(lineChanged.count(), 60);
    }
};

QTEST_GUILESS_MAIN(TestNextEvent)
#include "tst_nextevent.moc"
