/*
 * Runs the tidemark-feed tool as a child process and checks its exit code, standard output and
 * standard error for each kind of input. Test weeks come from the data folder, from XML written
 * into temporary folders, or from a loopback HTTP server whose answers can be cut short, slowed or
 * redirected. JSON output is parsed back with json(), and feed times are read with feedTime(), so
 * each expected conversion is computed here rather than taken from the tool. The exit codes
 * checked are 0 for success (an empty week included), 1 for a source that cannot be read or is not
 * a whole calendar, and 2 for bad arguments.
 */
#include "calendar/feed/realweeks.h"
#include "support/calendarreader.h"
#include "support/httpserver.h"
#include "tools/toolrun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <sys/stat.h>

using namespace tidemark;
using test::runTool;
using test::ToolRun;

namespace {

// Path of the built tool, fixed at build time by a compile definition; every slot runs it through
// runTool rather than calling its code in-process.
const QString kTool = QStringLiteral(TIDEMARK_FEED_TOOL);

// Joins a fixture name onto the test data folder given at build time. It does not check that the
// file exists, which lets failures() ask for a missing one.
QString data(const QString &name)
{
    return QStringLiteral(TIDEMARK_TEST_DATA_DIR "/") + name;
}

// The twelve output columns in order. The TSV header must equal them joined with tabs, and each
// JSON object must have exactly this many keys.
const QStringList kFields = {"index",  "title",    "country",  "date_time", "converted", "converted_iso",
                             "impact", "forecast", "previous", "url",       "past",      "offset"};

// If the parse fails or the document is not an array, it warns with the parser message and the
// tool's stderr, then still returns doc.array(). That array is empty, so the caller's size
// comparison fails instead of indexing into nothing.
QJsonArray json(const ToolRun &run)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        qWarning() << "not a JSON array:" << error.errorString() << run.err;
    return doc.array();
}

// Parses with the C locale so the am/pm marker reads the same in any system language. It then
// relabels the wall-clock fields as UTC without shifting them: "08-18-2024 10:30pm" gives
// 2024-08-18 22:30 UTC. A time such as "Tentative" gives an invalid QDateTime.
QDateTime feedTime(const QString &dateTime)
{
    QDateTime t = QLocale::c().toDateTime(dateTime, QStringLiteral("MM-dd-yyyy h:mmap"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

} // namespace

// Each slot starts the tool afresh, so no state carries between tests except fixtures on disk.
// Servers and temporary folders are created inside a slot and vanish at its end.
class TestTidemarkFeed : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every real week in three zones: each event converted by the zone's
    // offset from its GMT feed time, whatever zone the computer is in.
    void realWeeksInThreeZones_data() { test::addRealWeekRows(); }
    // The file and events columns come from test::addRealWeekRows: one row per fixture week, with
    // its expected event count.
    void realWeeksInThreeZones()
    {
        QFETCH(QString, file);
        QFETCH(int, events);
        const QLocale english(QStringLiteral("en_US"));
        // Each tuple pairs a --zone row number with the fixed offset in minutes expected for every
        // event of the week, and with that offset's text form.
        for (const auto &[row, offset, offsetText] :
             {std::tuple{26, 480, "+08:00"}, {22, 330, "+05:30"}, {4, -480, "-08:00"}}) {
            // --now pins the present so the past flag can be predicted; the check below treats
            // this zone-less instant as 12:00 UTC.
            const QStringList args{QStringLiteral("--zone"),
                                   QString::number(row),
                                   QStringLiteral("--format"),
                                   QStringLiteral("json"),
                                   QStringLiteral("--now"),
                                   QStringLiteral("2024-08-21T12:00:00"),
                                   data(file)};
            const ToolRun run = runTool(kTool, args);
            QCOMPARE(run.exitCode, 0);
            QVERIFY(run.err.isEmpty());
            const QJsonArray list = json(run);
            QCOMPARE(list.size(), events);
            for (int e = 0; e < list.size(); ++e) {
                const QJsonObject o = list[e].toObject();
                // Only the number of keys is checked here, so a renamed key would still pass this
                // line.
                QCOMPARE(o.keys().size(), kFields.size());
                QCOMPARE(o.value("index").toInt(), e);
                const QDateTime gmt = feedTime(o.value("date_time").toString());
                // Requires every event in these real weeks to carry a clock time; a week holding a
                // Tentative or All Day entry would fail here.
                QVERIFY2(gmt.isValid(), qPrintable(o.value("date_time").toString()));
                // Worked case: a 22:30 GMT event with offset 330 becomes 04:00 on the next day.
                const QDateTime local = gmt.addSecs(offset * 60);
                // A UTC QDateTime prints its ISO form with a trailing Z. Chopping it leaves the
                // zone-less local time the tool writes, e.g. 2024-08-19T04:00:00.
                QCOMPARE(o.value("converted_iso").toString(), local.toString(Qt::ISODate).chopped(1));
                QCOMPARE(o.value("offset").toString(), QLatin1String(offsetText));
                // The readable form follows US English rules, e.g. "8/19/2024 4:00:00 AM",
                // whatever the test machine's locale.
                QCOMPARE(o.value("converted").toString(),
                         english.toString(local, QStringLiteral("M/d/yyyy h:mm:ss AP")));
                // Strict comparison: an event exactly at 12:00 GMT is expected not to be past.
                QCOMPARE(o.value("past").toBool(),
                         gmt < QDateTime(QDate(2024, 8, 21), QTime(12, 0), Qt::UTC));
                QVERIFY(!o.value("title").toString().contains(QLatin1String("&&")));
            }
            // The computer's own zone changes nothing.
            QProcessEnvironment newYork = QProcessEnvironment::systemEnvironment();
            newYork.insert(QStringLiteral("TZ"), QStringLiteral("America/New_York"));
            // Compares whole outputs byte for byte, so field order and number formatting must not
            // depend on TZ either.
            QCOMPARE(runTool(kTool, args, newYork).out, run.out);
        }
    }

    // A named zone moves each event by its offset at that instant; "local" is
    // whatever TZ the tool runs under.
    void namedZonesAcrossTheUsChange()
    {
        QTemporaryDir dir;
        QList<test::FixtureEvent> events;
        // The first four are GMT times around the 2025 US clock change: 6:59am and 7:00am GMT fall
        // on either side of 2:00 in New York. The fifth has no clock time.
        for (const auto &[date, time] : {std::pair{"03-07-2025", "1:30pm"},
                                         {"03-09-2025", "6:59am"},
                                         {"03-09-2025", "7:00am"},
                                         {"03-10-2025", "12:30pm"},
                                         {"03-11-2025", "Tentative"}})
            events << test::FixtureEvent{
                .title = QStringLiteral("E"), .date = QLatin1String(date), .time = QLatin1String(time)};
        // test::feedXml turns the fixtures into a weekly calendar document. It is written to a
        // temporary file because the tool reads a path.
        const QByteArray xml = test::feedXml(events);
        const QString week = dir.filePath(QStringLiteral("week.xml"));
        QFile f(week);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xml);
        f.close();

        QProcessEnvironment stJohns = QProcessEnvironment::systemEnvironment();
        stJohns.insert(QStringLiteral("TZ"), QStringLiteral("America/St_Johns"));
        // Each case gives the zone arguments, the environment (its TZ matters only for local), and
        // the expected local time and offset of the first four events in order.
        const struct
        {
            QStringList zone;
            QProcessEnvironment env;
            QStringList iso;
            QStringList offsets;
        } cases[] = {
            {{"--zone", "America/New_York"},
             QProcessEnvironment::systemEnvironment(),
             {"2025-03-07T08:30:00", "2025-03-09T01:59:00", "2025-03-09T03:00:00", "2025-03-10T08:30:00"},
             {"-05:00", "-05:00", "-04:00", "-04:00"}},
            {{"--zone", "local"},
             stJohns,
             // St John's changed at 05:30 GMT, before the US.
             {"2025-03-07T10:00:00", "2025-03-09T04:29:00", "2025-03-09T04:30:00", "2025-03-10T10:00:00"},
             {"-03:30", "-02:30", "-02:30", "-02:30"}},
            {{"--zone", "7"},
             stJohns,
             {"2025-03-07T08:30:00", "2025-03-09T01:59:00", "2025-03-09T02:00:00", "2025-03-10T07:30:00"},
             {"-05:00", "-05:00", "-05:00", "-05:00"}},
        };
        // Row 7 keeps one offset across the change: every event, even on 03-10, is shifted by
        // -05:00, and the St John's TZ has no effect on it.
        for (const auto &c : cases) {
            // No --now is passed here, so the past flag is not checked in this test.
            const ToolRun run = runTool(kTool, c.zone + QStringList{"--format", "json", week}, c.env);
            QCOMPARE(run.exitCode, 0);
            const QJsonArray list = json(run);
            QCOMPARE(list.size(), 5);
            for (int e = 0; e < 4; ++e) {
                QCOMPARE(list[e].toObject().value("converted_iso").toString(), c.iso[e]);
                QCOMPARE(list[e].toObject().value("offset").toString(), c.offsets[e]);
            }
            // The Tentative event is still listed, with offset and converted_iso set to JSON null.
            // A missing key would read as undefined and fail isNull().
            QVERIFY(list[4].toObject().value("offset").isNull());
            QVERIFY(list[4].toObject().value("converted_iso").isNull());
        }
        // 07:00 GMT lands at 03:00 in New York, the hour after the skipped 02:00, and converted
        // shows it as 3:00:00 AM.
        QCOMPARE(json(runTool(kTool, {"--zone", "America/New_York", "--format", "json", week}))[2]
                     .toObject()
                     .value("converted")
                     .toString(),
                 QStringLiteral("3/9/2025 3:00:00 AM"));
        // TSV: the offset is the last column, empty where the time is unknown.
        const QStringList lines = QString::fromUtf8(runTool(kTool, {"--zone", "Asia/Kathmandu", week}).out)
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // With no --format the tool writes TSV. The first output line is the header, so index 1 is
        // the first event and index 5 the Tentative one.
        QCOMPARE(lines.at(1).split(QLatin1Char('\t')).last(), QStringLiteral("+05:45"));
        // A trailing tab leaves an empty last cell for the event with no time, and split keeps
        // that empty cell.
        QCOMPARE(lines.at(5).split(QLatin1Char('\t')).last(), QString());
    }

    void oneEventInFull()
    {
        const ToolRun run =
            runTool(kTool, {"--format", "json", "--zone", "22", data("ff-week-2024-08-18.xml")});
        const QJsonObject o = json(run).at(0).toObject();
        QCOMPARE(o.value("title").toString(), QStringLiteral("BusinessNZ Services Index"));
        QCOMPARE(o.value("country").toString(), QStringLiteral("NZD"));
        QCOMPARE(o.value("date_time").toString(), QStringLiteral("08-18-2024 10:30pm"));
        // 10:30pm GMT plus 5:30 gives 04:00 on the following day, written with seconds and AM.
        QCOMPARE(o.value("converted").toString(), QStringLiteral("8/19/2024 4:00:00 AM"));
        QCOMPARE(o.value("converted_iso").toString(), QStringLiteral("2024-08-19T04:00:00"));
        QCOMPARE(o.value("impact").toString(), QStringLiteral("Low"));
        QCOMPARE(o.value("forecast").toString(), QString());
        QCOMPARE(o.value("previous").toString(), QStringLiteral("40.2"));
        QCOMPARE(o.value("url").toString(),
                 QStringLiteral("https://www.forexfactory.com/calendar/852-nz-businessnz-services-index"));
        QCOMPARE(o.value("past").toBool(), true); // the present is long after 2024
    }

    void tsvAndCurrency()
    {
        // The currency is given in lower case and still matches USD events.
        const ToolRun run = runTool(kTool, {"--currency", "usd", "--now", "2022-06-29T00:00:00+02:00",
                                            data("ff-week-2022-06-26.xml")});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), kFields.join(QLatin1Char('\t')));
        QVERIFY(lines.size() > 10);
        int lastIndex = -1;
        bool sawPast = false;
        bool sawFuture = false;
        for (const QString &line : lines.mid(1)) {
            const QStringList cells = line.split(QLatin1Char('\t'));
            QCOMPARE(cells.size(), kFields.size());
            QVERIFY(cells[2].startsWith(QLatin1String("USD")));
            // Indices must rise but may skip, because events filtered out keep their places in the
            // numbering.
            QVERIFY(cells[0].toInt() > lastIndex); // indices of the whole table, in feed order
            lastIndex = cells[0].toInt();
            // The --now above, midnight at +02:00 on 06-29, is 22:00 UTC on 06-28, and that is the
            // boundary used here.
            const bool past = feedTime(cells[3]) < QDateTime(QDate(2022, 6, 28), QTime(22, 0), Qt::UTC);
            QCOMPARE(cells[10], past ? QStringLiteral("true") : QStringLiteral("false"));
            sawPast |= past;
            sawFuture |= !past;
        }
        // Both sides of the boundary must occur, or the past column would have been checked for
        // only one value.
        QVERIFY(sawPast && sawFuture);
        // A title containing '&', '/' and ':' must reach the TSV unchanged, between tabs, with USD
        // in the next cell.
        QVERIFY(QString::fromUtf8(run.out).contains(
            QStringLiteral("\tS&P/CS Composite-20 HPI : Year Over Year\tUSD\t")));
    }

    // --impact keeps the impacts named (in any case), a spelling outside the
    // five going with the box of its colour; --format ics prints the calendar
    // of the events kept, as a calendar program reads it.
    void impactAndCalendar()
    {
        QTemporaryDir dir;
        const QString week = dir.filePath(QStringLiteral("week.xml"));
        QFile f(week);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"(<?xml version="1.0" encoding="windows-1252"?>
<weeklyevents>
<event><title>A</title><country>USD</country><date><![CDATA[06-09-2025]]></date><time><![CDATA[8:30am]]></time><impact><![CDATA[High]]></impact><forecast /><previous /></event>
<event><title>B</title><country>EUR</country><date><![CDATA[06-09-2025]]></date><time><![CDATA[9:00am]]></time><impact><![CDATA[HIGH]]></impact><forecast /><previous /></event>
<event><title>C</title><country>USD</country><date><![CDATA[06-09-2025]]></date><time><![CDATA[Tentative]]></time><impact><![CDATA[Holiday]]></impact><forecast /><previous /></event>
<event><title>D</title><country>GBP</country><date><![CDATA[06-10-2025]]></date><time><![CDATA[All Day]]></time><impact><![CDATA[Holiday]]></impact><forecast /><previous /></event>
<event><title>E</title><country>USD</country><date><![CDATA[06-10-2025]]></date><time><![CDATA[1:00pm]]></time><impact><![CDATA[Low]]></impact><forecast /><previous /></event>
</weeklyevents>
)");
        f.close();

        // Lower case and a space after the comma are accepted. A (High), B (HIGH) and the Holiday
        // events C and D are kept; E (Low) is dropped.
        ToolRun run = runTool(kTool, {"--impact", "high, holiday", week});
        QCOMPARE(run.exitCode, 0);
        QStringList titles;
        for (const QString &line :
             QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1))
            titles << line.section(QLatin1Char('\t'), 1, 1);
        QCOMPARE(titles, QStringList({"A", "B", "C", "D"}));

        run = runTool(kTool,
                      {"--format", "ics", "--impact", "High,Holiday", "--now", "2025-06-08T12:00:00Z", week});
        QCOMPARE(run.exitCode, 0);
        // Of the kept events only C (Tentative) lacks a usable time. It is reported on stderr
        // while the exit code stays 0; D, an All Day event, stays in the calendar.
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("tidemark-feed: 1 event(s) left out of the calendar: no time given\n"));
        const QString path = dir.filePath(QStringLiteral("week.ics"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(run.out);
        out.close();
        // A separate Python reader reads the file written above and returns its events as JSON, or
        // an error text.
        const test::CalendarReading reading = test::readCalendarWithPython(path);
        QVERIFY2(reading.ok, qPrintable(reading.error));
        const QJsonArray events = reading.calendar[QStringLiteral("events")].toArray();
        // The three events left are A, B and D, and the checks below rely on the reader keeping
        // that order.
        QCOMPARE(events.size(), 3);
        QCOMPARE(events.at(0)[QStringLiteral("summary")].toString(), QStringLiteral("USD: A"));
        // A timed event starts at the feed time taken as UTC: 8:30am gives 08:30:00.
        QCOMPARE(events.at(0)[QStringLiteral("start")][QStringLiteral("utc")].toString(),
                 QStringLiteral("2025-06-09T08:30:00"));
        // The All Day event D becomes a date-only start with no clock time.
        QCOMPARE(events.at(2)[QStringLiteral("start")][QStringLiteral("date")].toString(),
                 QStringLiteral("2025-06-10"));

        // The same events keep their UIDs in a wider export.
        const ToolRun all = runTool(kTool, {"--format", "ics", week});
        // Each UID from the filtered export must appear in the unfiltered one. So a UID cannot
        // depend on which other events are kept or on the event's position.
        for (const QJsonValue &event : events)
            QVERIFY(all.out.contains(
                QByteArray(QByteArray("UID:") + event[QStringLiteral("uid")].toString().toUtf8())));
    }

    // An event whose date a calendar file cannot hold is left out of it and
    // counted, as the events without a time are.
    void calendarLeavesOutDatesItCannotHold()
    {
        QTemporaryDir dir;
        const QString week = dir.filePath(QStringLiteral("far.xml"));
        QFile f(week);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"(<weeklyevents>
<event><title>Far</title><country>USD</country><date><![CDATA[12-31-9999]]></date><time><![CDATA[11:59pm]]></time><impact><![CDATA[High]]></impact></event>
<event><title>Soon</title><country>USD</country><date><![CDATA[06-09-2025]]></date><time><![CDATA[8:30am]]></time><impact><![CDATA[High]]></impact></event>
<event><title>Some day</title><country>USD</country><date><![CDATA[06-09-2025]]></date><time><![CDATA[Tentative]]></time><impact><![CDATA[High]]></impact></event>
</weeklyevents>
)");
        f.close();
        const ToolRun run = runTool(kTool, {"--format", "ics", week});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(!run.out.contains("00000000"), run.out.constData());
        // Only Soon becomes a calendar event; Far and Some day are counted on stderr instead.
        QCOMPARE(run.out.count("BEGIN:VEVENT"), 1);
        // The start is written in UTC basic form with a trailing Z.
        QVERIFY(run.out.contains("DTSTART:20250609T083000Z"));
        // The no-time count comes before the date count, each on its own line, and neither changes
        // the exit code from 0.
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("tidemark-feed: 1 event(s) left out of the calendar: no time given\n"
                                "tidemark-feed: 1 event(s) left out of the calendar: a date a calendar file "
                                "cannot hold\n"));
    }

    void failures()
    {
        // A source that cannot be read exits with 1, unlike the argument errors in usageErrors,
        // which exit with 2.
        ToolRun run = runTool(kTool, {data("no-such-week.xml")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("tidemark-feed: ") + data("no-such-week.xml") +
                                                 QStringLiteral(": file not found\n"));

        QTemporaryDir dir;
        // Writes the bytes into the temporary folder and returns the path. A failed open or a
        // short write aborts the run via qFatal, since the later checks would mean nothing.
        const auto write = [&dir](const QString &name, const QByteArray &bytes) {
            const QString path = dir.filePath(name);
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                qFatal("cannot write %s", qPrintable(path));
            return path;
        };
        // An error page is no calendar, though it has a title.
        const QString denied =
            write(QStringLiteral("denied.html"),
                  "<html><head><title>Request Denied</title></head><body>Request Denied</body></html>");
        // Markup that is not a weekly calendar fails with 1 and prints nothing on stdout.
        run = runTool(kTool, {"--format", "json", denied});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("tidemark-feed: ") + denied + QStringLiteral(": not a weekly calendar\n"));
        // A calendar with no events this week is only worth a warning.
        const QString empty =
            write(QStringLiteral("empty.xml"), "<?xml version=\"1.0\"?>\n<weeklyevents>\n</weeklyevents>\n");
        // An empty but whole calendar succeeds: stdout is an empty JSON array and a newline, and
        // the warning goes to stderr only.
        run = runTool(kTool, {"--format", "json", empty});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("[]\n"));
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("tidemark-feed: warning: no events found in ") + empty + '\n');
    }

    // A plain path is read only when it names a regular file, as a file
    // address is: a device would be read until memory runs out, a pipe
    // would hang.
    void plainPathsAreRegularFilesOnly()
    {
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("week.pipe"));
        // mkfifo makes a named pipe with no writer. Opening it to read would block, so the tool
        // has to reject it by type before reading it.
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        // /dev/zero and the pipe get the same not-a-regular-file message and exit code 1.
        for (const QString &path : {QStringLiteral("/dev/zero"), pipe}) {
            const ToolRun run = runTool(kTool, {path});
            QCOMPARE(run.exitCode, 1);
            QVERIFY(run.out.isEmpty());
            QCOMPARE(QString::fromUtf8(run.err),
                     QStringLiteral("tidemark-feed: ") + path + QStringLiteral(": not a regular file\n"));
        }
        // A folder gets its own message, worded in terms of an address, not the regular-file one.
        const ToolRun folder = runTool(kTool, {dir.path()});
        QCOMPARE(folder.exitCode, 1);
        QCOMPARE(QString::fromUtf8(folder.err),
                 QStringLiteral("tidemark-feed: ") + dir.path() +
                     QStringLiteral(": the address names a folder, not a file\n"));
    }

    void usageErrors_data()
    {
        // Every row but the last passes "f", which does not exist. A missing file would exit with
        // 1, so exit code 2 shows the arguments are checked before any file is opened.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("message"); // the first line of the error, where a row names it
        // 32 is one past the highest row, 31, named in the message of the last row.
        QTest::newRow("zone too high") << QStringList{"--zone", "32", "f"} << QByteArray();
        QTest::newRow("zone not a number") << QStringList{"--zone", "Perth", "f"} << QByteArray();
        QTest::newRow("zone unknown") << QStringList{"--zone", "Mars/Olympus_Mons", "f"} << QByteArray();
        // A relative path that climbs out of the zone database is refused as a usage error, like
        // any unknown name.
        QTest::newRow("zone outside the database")
            << QStringList{"--zone", "../../etc/passwd", "f"} << QByteArray();
        QTest::newRow("format") << QStringList{"--format", "xml", "f"} << QByteArray();
        QTest::newRow("now") << QStringList{"--now", "tomorrow", "f"} << QByteArray();
        QTest::newRow("no file") << QStringList{} << QByteArray();
        QTest::newRow("two files") << QStringList{"a", "b"} << QByteArray();
        QTest::newRow("unknown option") << QStringList{"--colour", "f"} << QByteArray();
        QTest::newRow("impact unknown") << QStringList{"--impact", "High,Severe", "f"} << QByteArray();
        QTest::newRow("impact empty") << QStringList{"--impact", "", "f"} << QByteArray();
        // --timeout must be a whole number of seconds above zero.
        QTest::newRow("timeout zero") << QStringList{"--timeout", "0", "f"} << QByteArray();
        QTest::newRow("timeout negative") << QStringList{"--timeout", "-3", "f"} << QByteArray();
        QTest::newRow("timeout not a number") << QStringList{"--timeout", "soon", "f"} << QByteArray();
        // This row uses a real fixture so that only the zone can be wrong, and its message is
        // matched against the start of stderr.
        QTest::newRow("zone unknown, named")
            << QStringList{"--zone", "America/Springfield", data("ff-week-2023-12-10.xml")}
            << QByteArray(
                   "tidemark-feed: --zone: \"America/Springfield\" is not a time zone this computer "
                   "knows; give a row from 0 to 31, an IANA name such as America/New_York, or local\n");
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, message);
        const ToolRun run = runTool(kTool, args);
        // Every usage error exits with 2, prints nothing on stdout and shows the usage text,
        // including the --timeout option.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains("usage: tidemark-feed"));
        QVERIFY(run.err.contains("[--timeout SECONDS]"));
        if (!message.isEmpty())
            QVERIFY2(run.err.startsWith(message), run.err.constData());
    }

    // A week that ends before its end prints nothing and fails, saying so,
    // whether the server or the file cut it short.
    void cutShortWeekFails()
    {
        // Each slot gets its own loopback server, with an answer set for each path before the tool
        // connects.
        test::LoopbackHttpServer server;
        QVERIFY(server.start());
        QFile file(data("ff-week-2023-12-10.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray week = file.readAll();
        const QString noEnd =
            QStringLiteral("the calendar was cut short (its closing </weeklyevents> tag never came)");
        // /half sends the first half of a real week as a complete response, so only the missing
        // closing tag shows it was cut.
        const test::HttpResponse half = test::answer(200, "OK", week.left(week.size() / 2));
        server.setResponse(QStringLiteral("/half"), half);
        // /no-length sends no Content-Length and closes after 5000 bytes. The closed connection
        // looks like the end of the body, so again only the missing tag shows the loss.
        test::HttpResponse noLength = test::answer(200, "OK", week);
        noLength.sendContentLength = false;
        noLength.cutAfterBytes = 5000;
        server.setResponse(QStringLiteral("/no-length"), noLength);
        // /short is the same cut but announces the full length, so the tool can report how many
        // bytes came against how many were promised.
        test::HttpResponse shortBody = noLength;
        shortBody.sendContentLength = true;
        server.setResponse(QStringLiteral("/short"), shortBody);
        QTemporaryDir dir;
        // The same half body on disk must fail with the same reason when read as a plain path and
        // as a file address.
        const QString path = dir.filePath(QStringLiteral("half.xml"));
        QFile halfFile(path);
        QVERIFY(halfFile.open(QIODevice::WriteOnly));
        halfFile.write(half.body);
        halfFile.close();

        const QList<std::pair<QString, QString>> cases = {
            {server.url(QStringLiteral("/half")).toString(), noEnd},
            {server.url(QStringLiteral("/no-length")).toString(), noEnd},
            {server.url(QStringLiteral("/short")).toString(),
             QStringLiteral("the calendar was cut short (the connection closed after 5000 of %1 bytes)")
                 .arg(week.size())},
            {path, noEnd},
            {QUrl::fromLocalFile(path).toString(), noEnd},
        };
        // The message repeats the source exactly as given, whether a path or an address.
        for (const auto &[source, reason] : cases) {
            const ToolRun run = runTool(kTool, {source});
            QCOMPARE(run.exitCode, 1);
            QVERIFY(run.out.isEmpty());
            QCOMPARE(QString::fromUtf8(run.err),
                     QStringLiteral("tidemark-feed: ") + source + QStringLiteral(": ") + reason + '\n');
        }
    }

    void addresses()
    {
        test::LoopbackHttpServer server;
        QVERIFY(server.start());
        QFile week(data("ff-week-2023-12-10.xml"));
        QVERIFY(week.open(QIODevice::ReadOnly));
        const test::HttpResponse ok = test::answer(200, "OK", week.readAll());
        server.setResponse(QStringLiteral("/week"), ok);
        server.setResponse(QStringLiteral("/busy"), test::answer(429, "Too Many Requests"));

        // The output for the local fixture is the reference: fetching the same week over HTTP or
        // through a file address must give identical bytes.
        const ToolRun local = runTool(kTool, {data("ff-week-2023-12-10.xml")});
        ToolRun run = runTool(kTool, {server.url(QStringLiteral("/week")).toString()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, local.out);
        run = runTool(kTool, {QUrl::fromLocalFile(data("ff-week-2023-12-10.xml")).toString()});
        QCOMPARE(run.out, local.out);

        const QString busy = server.url(QStringLiteral("/busy")).toString();
        run = runTool(kTool, {busy});
        QCOMPARE(run.exitCode, 1);
        // A status other than success is reported with its code and reason phrase.
        QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("tidemark-feed: ") + busy +
                                                 QStringLiteral(": server answered 429 Too Many Requests\n"));
        // closedPort gives a loopback port with nothing listening, so the connection is refused.
        const QString refused =
            QStringLiteral("http://127.0.0.1:%1/week").arg(test::LoopbackHttpServer::closedPort());
        run = runTool(kTool, {refused});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("tidemark-feed: ") + refused + QStringLiteral(": connection refused\n"));

        // A redirect loop is a failure, not an empty week.
        server.setResponse(QStringLiteral("/loop"), test::answer(302, "Found", {}, {{"Location", "/loop"}}));
        const QString looping = server.url(QStringLiteral("/loop")).toString();
        run = runTool(kTool, {looping});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("tidemark-feed: ") + looping + QStringLiteral(": too many redirects\n"));

        // --timeout ends a transfer that trickles in for ever.
        test::HttpResponse trickle = ok;
        // One byte every 100 ms never lets the line go quiet, so --timeout must limit the whole
        // transfer, not just a pause between bytes.
        trickle.chunkSize = 1;
        trickle.chunkDelayMs = 100;
        server.setResponse(QStringLiteral("/trickle"), trickle);
        const QString trickling = server.url(QStringLiteral("/trickle")).toString();
        QElapsedTimer clock;
        clock.start();
        run = runTool(kTool, {"--timeout", "1", trickling});
        QCOMPARE(run.exitCode, 1);
        // 10 seconds leaves ample room over the 1-second limit while still catching a transfer
        // left to run to its end.
        QVERIFY(clock.elapsed() < 10000);
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("tidemark-feed: ") + trickling +
                     QStringLiteral(": the transfer did not complete within 1 second\n"));
        // A generous limit lets a slow but finite transfer through.
        test::HttpResponse slow = ok;
        // A quarter of the body plus one byte per chunk means at most four chunks: a 10000-byte
        // body goes in 2501-byte pieces with about four 100 ms pauses, far inside 20 seconds.
        slow.chunkSize = int(ok.body.size() / 4) + 1;
        slow.chunkDelayMs = 100;
        server.setResponse(QStringLiteral("/slow"), slow);
        run = runTool(kTool, {"--timeout", "20", server.url(QStringLiteral("/slow")).toString()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, local.out);
    }
};

// Runs under a core application with no GUI, since the tests only start processes and servers.
QTEST_GUILESS_MAIN(TestTidemarkFeed)
#include "tst_tidemarkfeed.moc"
