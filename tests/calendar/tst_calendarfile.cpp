// Calendar files read back by python3-icalendar, a reader that shares no
// code with libical: what a calendar program would import.
#include "calendar/calendarfile.h"
#include "calendar/feed/feedparser.h"
#include "calendar/time/zonetable.h"
#include "calendarfixture.h"
#include "platform/clock.h"
#include "platform/savedialogs.h"
#include "support/calendarreader.h"
#include "support/recorders.h"
#include "support/tempprogram.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace tidemark;
using namespace tidemark::test;

namespace {

// Builds an event table the way the program does: feed bytes to text, parse, then convert at the
// given offset. The offset only changes the shown text, so files written from the table must not
// depend on it.
EventTable tableOf(const QByteArray &xml, int offsetMinutes = 0)
{
    EventTable table;
    QString text = bytesToText(xml);
    parseFeed(text, table);
    convertEventTimes(table, offsetMinutes);
    return table;
}

// Indices 0 to count-1, so an export takes every event.
QList<int> everyEvent(const EventTable &table)
{
    QList<int> events;
    for (int e = 0; e < table.count(); ++e)
        events << e;
    return events;
}

// Reads the file with the Python reader. On failure it logs the error and returns the events field
// as found, which is an empty array when the field is absent.
QJsonArray readBack(const QString &path)
{
    const CalendarReading reading = readCalendarWithPython(path);
    if (!reading.ok)
        qWarning("%s", qPrintable(reading.error));
    return reading.calendar.value(QStringLiteral("events")).toArray();
}

// Looks for libical in the process's memory map; if the map cannot be opened, the answer is false.
bool libicalMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libical.so");
}

QStringList uidsOf(const QJsonArray &events)
{
    QStringList uids;
    for (const QJsonValue &event : events)
        uids << event[QStringLiteral("uid")].toString();
    return uids;
}

} // namespace

class TestCalendarFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test starts at a fixed 18:00 UTC on 8 June 2025, so stamps in the file do not follow
    // the real clock.
    void init() { Clock::setFixed(QDateTime(QDate(2025, 6, 8), QTime(18, 0), Qt::UTC)); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    // A real week: one VEVENT per event, starting at its UTC instant whatever
    // zone the list shows, with its texts, page and impact; the UIDs unique
    // and the same in a later export, in a smaller one and after a new download.
    // The process links no libical: the first file made opens it.
    void realWeekReadBack()
    {
        // A saved feed of one real week, converted at +8 hours to show that the file ignores the
        // display zone.
        const QByteArray xml = readTestData(QStringLiteral("ff-week-2025-06-08.xml"));
        const EventTable table = tableOf(xml, 480);
        QCOMPARE(table.count(), 71);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("week.ics"));

        // libical is loaded on demand: not mapped before the first write, mapped after it.
        QVERIFY(!libicalMapped());
        const CalendarFileOutcome out = writeCalendarFile(path, table, everyEvent(table));
        QVERIFY2(out.ok, qPrintable(out.reason));
        QVERIFY(libicalMapped());
        QCOMPARE(out.events, 71);
        // events counts the VEVENTs written, and leftOut counts those skipped, here none.
        QCOMPARE(out.leftOut, 0);
        const CalendarReading reading = readCalendarWithPython(path);
        QVERIFY2(reading.ok, qPrintable(reading.error));
        QCOMPARE(reading.calendar[QStringLiteral("version")].toString(), QStringLiteral("2.0"));
        QVERIFY(reading.calendar[QStringLiteral("prodid")].toString().contains(
            QStringLiteral("Tidemark Events")));
        const QJsonArray events = reading.calendar[QStringLiteral("events")].toArray();
        QCOMPARE(events.size(), 71);
        const QStringList uids = uidsOf(events);
        // Turning the UIDs into a set and counting it shows that none repeats.
        QCOMPARE(QSet<QString>(uids.begin(), uids.end()).size(), 71);

        // Events come back in table order, so index e of the file matches entry e of the table.
        for (int e = 0; e < table.count(); ++e) {
            const QJsonObject got = events.at(e).toObject();
            const QJsonObject start = got[QStringLiteral("start")].toObject();
            QCOMPARE(start[QStringLiteral("kind")].toString(), QStringLiteral("datetime"));
            // The start is the UTC instant to the second, not the converted text.
            QCOMPARE(start[QStringLiteral("utc")].toString(),
                     table.instants.at(e).utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
            // The summary is the country, a colon and a blank, then the trimmed title, both passed
            // through displayText. The description puts impact, forecast and previous on three
            // lines.
            QCOMPARE(got[QStringLiteral("summary")].toString(),
                     displayText(table.countries.at(e)) + QStringLiteral(": ") +
                         displayText(table.titles.at(e)).trimmed());
            const QString record = table.records.at(e);
            // The page comes from the record's url field as it stands.
            QCOMPARE(got[QStringLiteral("url")].toString(), recordField(record, u"url"));
            QCOMPARE(got[QStringLiteral("categories")].toArray(), QJsonArray({table.impacts.at(e)}));
            QCOMPARE(got[QStringLiteral("description")].toString(),
                     QStringLiteral("Impact: %1\nForecast: %2\nPrevious: %3")
                         .arg(table.impacts.at(e), displayText(recordField(record, u"forecast")),
                              displayText(recordField(record, u"previous"))));
        }
        // The first event checked against the file's own text, not the parser's.
        QCOMPARE(events.at(0)[QStringLiteral("summary")].toString(), QStringLiteral("AUD: Bank Holiday"));
        // 21:00 UTC on 8 June is the GMT instant of the first feed entry.
        QCOMPARE(events.at(0)[QStringLiteral("start")][QStringLiteral("utc")].toString(),
                 QStringLiteral("2025-06-08T21:00:00"));

        // An hour later, in another zone, from a fresh download of the same week.
        Clock::setFixed(QDateTime(QDate(2025, 6, 8), QTime(19, 0), Qt::UTC));
        // The same bytes are parsed again at -5 hours, an hour later. UIDs are not taken from the
        // clock, the zone or the export set: the full export matches in order, and a one-event
        // export of entry 40 gets entry 40's UID.
        const EventTable again = tableOf(xml, -300);
        const QString second = dir.filePath(QStringLiteral("again.ics"));
        QVERIFY(writeCalendarFile(second, again, everyEvent(again)).ok);
        QCOMPARE(uidsOf(readBack(second)), uids);
        const QString single = dir.filePath(QStringLiteral("one.ics"));
        QVERIFY(writeCalendarFile(single, again, {40}).ok);
        QCOMPARE(uidsOf(readBack(single)), QStringList({uids.at(40)}));
    }

    // "All Day" becomes a date; "Tentative", no time, words of no meaning and
    // an unreadable date are left out and counted. Equal events (two
    // holidays of one country on one day) still get UIDs of their own.
    void allDayAndLeftOut()
    {
        // The only event with a forecast and a page; its url is a javascript: link.
        FixtureEvent withPage{.title = QStringLiteral("Bank Holiday"),
                              .country = QStringLiteral("EUR"),
                              .date = QStringLiteral("06-09-2025"),
                              .time = QStringLiteral("All Day"),
                              .impact = QStringLiteral("Holiday"),
                              .forecast = QStringLiteral("1.5%"),
                              .url = QStringLiteral("javascript:alert(1)")};
        const EventTable table = tableOf(feedXml({
            withPage,
            FixtureEvent{.title = QStringLiteral("Bank Holiday"),
                         .country = QStringLiteral("EUR"),
                         .date = QStringLiteral("06-09-2025"),
                         .time = QStringLiteral("All Day"),
                         .impact = QStringLiteral("Holiday")},
            FixtureEvent{.title = QStringLiteral("ECB President Speaks"),
                         .country = QStringLiteral("EUR"),
                         .date = QStringLiteral("06-09-2025"),
                         .time = QStringLiteral("Tentative"),
                         .impact = QStringLiteral("High")},
            FixtureEvent{.title = QStringLiteral("German Prelim CPI m/m"),
                         .country = QStringLiteral("EUR"),
                         .date = QStringLiteral("06-09-2025"),
                         .time = QStringLiteral(" "),
                         .impact = QStringLiteral("Medium")},
            FixtureEvent{.title = QStringLiteral("Eurogroup Meetings"),
                         .country = QStringLiteral("EUR"),
                         .date = QStringLiteral("06-09-2025"),
                         .time = QStringLiteral("soon"),
                         .impact = QStringLiteral("Low")},
            FixtureEvent{.title = QStringLiteral("Bad date"),
                         .country = QStringLiteral("EUR"),
                         .date = QStringLiteral("13-45-2025"),
                         .time = QStringLiteral("8:30am"),
                         .impact = QStringLiteral("Low")},
            FixtureEvent{.title = QStringLiteral("S&P Global PMI"),
                         .country = QStringLiteral("EUR"),
                         .date = QStringLiteral("06-09-2025"),
                         .time = QStringLiteral("11:59pm"),
                         .impact = QStringLiteral("High")},
        }));
        // All seven feed entries reach the table, even those the file will skip.
        QCOMPARE(table.count(), 7);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mixed.ics"));
        const CalendarFileOutcome out = writeCalendarFile(path, table, everyEvent(table));
        QVERIFY2(out.ok, qPrintable(out.reason));
        // Written: the two All Day holidays and the 11:59pm event. Left out: Tentative, a blank
        // time, "soon", and the date 13-45-2025.
        QCOMPARE(out.events, 3);
        QCOMPARE(out.leftOut, 4);
        // The status names the count saved, the native path, and the count left out with its
        // reason.
        QCOMPARE(calendarFileStatus(out),
                 QStringLiteral("3 events saved to %1; 4 events left out (no time given)")
                     .arg(QDir::toNativeSeparators(path)));

        const QJsonArray events = readBack(path);
        QCOMPARE(events.size(), 3);
        for (int i : {0, 1}) {
            const QJsonObject start = events.at(i)[QStringLiteral("start")].toObject();
            QCOMPARE(start[QStringLiteral("kind")].toString(), QStringLiteral("date"));
            // All Day starts are plain dates, with no time or zone.
            QCOMPARE(start[QStringLiteral("date")].toString(), QStringLiteral("2025-06-09"));
        }
        // The two holidays share country, title, date and impact, yet their UIDs differ.
        QVERIFY(events.at(0)[QStringLiteral("uid")] != events.at(1)[QStringLiteral("uid")]);
        // The javascript: url is not written, but the forecast still is.
        QCOMPARE(events.at(0)[QStringLiteral("url")].toString(), QString()); // not a web page
        QVERIFY(events.at(0)[QStringLiteral("description")].toString().contains(
            QStringLiteral("Forecast: 1.5%")));
        QCOMPARE(events.at(2)[QStringLiteral("summary")].toString(), QStringLiteral("EUR: S&P Global PMI"));
        // At offset 0, the 11:59pm GMT start is 23:59 UTC of the same day.
        QCOMPARE(events.at(2)[QStringLiteral("start")][QStringLiteral("utc")].toString(),
                 QStringLiteral("2025-06-09T23:59:00"));
    }

    // A date the file cannot hold (in UTC) is left out and counted, never
    // written as a start of zeros that calendar programs read as none.
    void datesACalendarCannotHold()
    {
        const EventTable table = tableOf(feedXml({
            FixtureEvent{.title = QStringLiteral("Far"),
                         .country = QStringLiteral("EUR"),
                         .date = QStringLiteral("12-31-9999"),
                         .time = QStringLiteral("11:59pm"),
                         .impact = QStringLiteral("High")},
            FixtureEvent{.title = QStringLiteral("Last"),
                         .country = QStringLiteral("EUR"),
                         .date = QStringLiteral("12-31-3000"),
                         .time = QStringLiteral("11:00pm"),
                         .impact = QStringLiteral("High")},
            FixtureEvent{.title = QStringLiteral("Past the end"),
                         .country = QStringLiteral("EUR"),
                         .date = QStringLiteral("01-01-3001"),
                         .time = QStringLiteral("12:00am"),
                         .impact = QStringLiteral("High")},
            FixtureEvent{.title = QStringLiteral("Last day"),
                         .country = QStringLiteral("EUR"),
                         .date = QStringLiteral("12-31-3000"),
                         .time = QStringLiteral("All Day"),
                         .impact = QStringLiteral("Holiday")},
            FixtureEvent{.title = QStringLiteral("Now"),
                         .country = QStringLiteral("EUR"),
                         .date = QStringLiteral("06-09-2025"),
                         .time = QStringLiteral("8:30am"),
                         .impact = QStringLiteral("High")},
        }));
        // formatCalendarFile builds the text in memory along with its counts. There, leftOut
        // counts only events with no usable time, while dates out of range get a count of their
        // own.
        const CalendarFile file = formatCalendarFile(table, everyEvent(table), Clock::now());
        QCOMPARE(file.events, 2);
        // Out of range here: 12-31-9999, midnight of 01-01-3001, and the all-day 12-31-3000. The
        // 11:00pm event on 12-31-3000 and the 2025 event are written.
        QCOMPARE(file.outOfRange, 3);
        QCOMPARE(file.leftOut, 0);
        QVERIFY2(!file.text.contains("00000000"), file.text.constData());
        // The last writable start appears in UTC form, ending in Z.
        QVERIFY(file.text.contains("DTSTART:30001231T230000Z"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("far.ics"));
        const CalendarFileOutcome out = writeCalendarFile(path, table, everyEvent(table));
        QVERIFY2(out.ok, qPrintable(out.reason));
        QCOMPARE(out.events, 2);
        // writeCalendarFile adds the out-of-range events into leftOut, giving 3 here.
        QCOMPARE(out.leftOut, 3);
        const QJsonArray events = readBack(path);
        QCOMPARE(events.size(), 2);
        // The 2025 event is the second one written; the year-3000 event comes first, as in the
        // table.
        QCOMPARE(events.at(1)[QStringLiteral("start")][QStringLiteral("utc")].toString(),
                 QStringLiteral("2025-06-09T08:30:00"));
    }

    // A reminder rides with each event where asked for: a display alarm at
    // the lead time before its start, naming the event.
    void reminders_data()
    {
        QTest::addColumn<int>("minutes");
        // 0 asks for no reminder; any other value gives the lead time in minutes.
        QTest::newRow("none") << 0;
        QTest::newRow("15 min") << 15;
        QTest::newRow("a day") << 1440;
    }
    void reminders()
    {
        QFETCH(int, minutes);
        // One timed and one all-day event, both checked for alarms.
        const EventTable table = tableOf(feedXml({FixtureEvent{.title = QStringLiteral("CPI m/m"),
                                                               .date = QStringLiteral("06-10-2025"),
                                                               .time = QStringLiteral("8:30am")},
                                                  FixtureEvent{.title = QStringLiteral("Holiday"),
                                                               .date = QStringLiteral("06-11-2025"),
                                                               .time = QStringLiteral("All Day")}}));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("one.ics"));
        QVERIFY(writeCalendarFile(path, table, {0, 1}, minutes).ok);
        const QJsonArray events = readBack(path);
        QCOMPARE(events.size(), 2);
        for (const QJsonValue &event : events) {
            const QJsonArray alarms = event[QStringLiteral("alarms")].toArray();
            // With no lead time, neither event carries an alarm.
            if (minutes == 0) {
                QVERIFY(alarms.isEmpty());
                continue;
            }
            QCOMPARE(alarms.size(), 1);
            QCOMPARE(alarms.at(0)[QStringLiteral("action")].toString(), QStringLiteral("DISPLAY"));
            // The reader gives the trigger in minutes relative to the start, so a lead before the
            // start is negative.
            QCOMPARE(alarms.at(0)[QStringLiteral("minutes")].toInt(), -minutes);
            // The alarm's description repeats the event's summary.
            QCOMPARE(alarms.at(0)[QStringLiteral("description")].toString(),
                     event[QStringLiteral("summary")].toString());
        }
    }

    // Through the save question: a cancelled one writes nothing and says
    // nothing; a path that cannot be written is told with the path and the
    // reason, and an older file there stays whole.
    void exportThroughTheQuestion()
    {
        // Gives the program a temporary folder for the suggested path and for a path that cannot
        // be written.
        TempProgramFolder program;
        MessageRecorder boxes;
        const EventTable table = tableOf(feedXml({FixtureEvent{.title = QStringLiteral("A"),
                                                               .country = QStringLiteral("EUR"),
                                                               .date = QStringLiteral("06-09-2025"),
                                                               .time = QStringLiteral("8:30am"),
                                                               .impact = QStringLiteral("Holiday")}}));
        QString answer;
        SaveRequest asked;
        // The handler records the request and returns answer; here an empty answer stands for a
        // cancelled question.
        SaveDialogs::setHandler([&](const SaveRequest &request) {
            asked = request;
            return answer;
        });

        // Cancelled: not ok, no path, and no box.
        CalendarFileOutcome out = exportCalendarEvents(table, {0}, QStringLiteral("EUR A.ics"));
        QVERIFY(!out.ok);
        QVERIFY(out.path.isEmpty());
        QVERIFY(boxes.shown.isEmpty());
        // The suggested path is the Calendar subfolder of the program folder plus the given name,
        // with ics as the default suffix.
        QCOMPARE(asked.suggestedPath, program.folder() + QStringLiteral("/Calendar/EUR A.ics"));
        QCOMPARE(asked.defaultSuffix, QStringLiteral("ics"));

        // A path that cannot be written fails with a warning box that names the native path and
        // the reason; the reason is also in the outcome, and the path in the status.
        answer = program.unusablePath() + QStringLiteral("/week.ics");
        out = exportCalendarEvents(table, {0}, QStringLiteral("EUR A.ics"));
        QVERIFY(!out.ok);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.last().icon, MessageIcon::Warning);
        QVERIFY2(boxes.lastText().contains(QDir::toNativeSeparators(answer)), qPrintable(boxes.lastText()));
        QVERIFY2(boxes.lastText().contains(QStringLiteral("Reason: ") + out.reason),
                 qPrintable(boxes.lastText()));
        QVERIFY(!out.reason.isEmpty());
        QVERIFY(calendarFileStatus(out).contains(QDir::toNativeSeparators(answer)));

        // Replacing a file: the new calendar, whole.
        answer = program.writeFile(QStringLiteral("old.ics"), "old text");
        // An empty suggested name still reaches the question, which is answered here with an
        // existing file.
        out = exportCalendarEvents(table, {0}, QString());
        QVERIFY2(out.ok, qPrintable(out.reason));
        // Reading exactly one event back shows that the old text was replaced, not appended to.
        QCOMPARE(readBack(answer).size(), 1);
        // Clears the handler set above.
        SaveDialogs::setHandler({});
    }
};

QTEST_GUILESS_MAIN(TestCalendarFile)
#include "tst_calendarfile.moc"
