// An event at midnight in the chosen zone reads as a time, not as a day
// without one, wherever its time is written: the list, the details, the text
// export, the alert and tidemark-feed's listing. Events without a clock time
// keep their words.
#include "../calendarfixture.h"
#include "calendar/alerts.h"
#include "calendar/calendarmodel.h"
#include "calendar/views/calendarwidget.h"
#include "calendar/views/eventlist.h"
#include "calendar/zoneselection.h"
#include "platform/clock.h"
#include "settings/settings.h"
#include "support/recorders.h"
#include "support/tempprogram.h"
#include "tools/toolrun.h"
#include "ui/resources.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace tidemark;
using namespace tidemark::test;

class TestMidnightTimes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { initResources(); }
    // Clearing the fixed time after each row keeps one row's frozen clock from carrying into the
    // next row or the next test function.
    void cleanup() { Clock::setFixed(QDateTime()); }

    // Each row gives a zone, the time written in the feed for the event, and the one text that
    // every surface must show. The feed's times match GMT, as the first row shows. So 4:00pm on 5
    // January at eight hours ahead becomes midnight starting 6 January, and 5:00am becomes
    // midnight on 5 January in New York's winter offset of five hours behind. The last two rows
    // carry words instead of a time.
    void everySurfaceShowsTheTime_data()
    {
        QTest::addColumn<QString>("zone"); // a fixed row's number or a zone's name
        QTest::addColumn<QString>("feedTime");
        QTest::addColumn<QString>("shown");
        QTest::newRow("GMT row, 12am") << "14"
                                       << "12:00am"
                                       << "1/5/2025 12:00:00 AM";
        QTest::newRow("GMT +8 row, moved to midnight") << "26"
                                                       << "4:00pm"
                                                       << "1/6/2025 12:00:00 AM";
        QTest::newRow("New York, moved to midnight") << "America/New_York"
                                                     << "5:00am"
                                                     << "1/5/2025 12:00:00 AM";
        QTest::newRow("all day keeps its words") << "26"
                                                 << "All Day"
                                                 << "1/5/2025 All Day";
        QTest::newRow("tentative keeps its words") << "America/New_York"
                                                   << "Tentative"
                                                   << "1/5/2025 Tentative";
    }
    void everySurfaceShowsTheTime()
    {
        QFETCH(QString, zone);
        QFETCH(QString, feedTime);
        QFETCH(QString, shown);
        // The clock is frozen at noon UTC on 4 January 2025, and the export file read below
        // carries this date in its name.
        Clock::setFixed(QDateTime(QDate(2025, 1, 4), QTime(12, 0), Qt::UTC));
        TempProgramFolder program;
        DesktopRecorder desktop;
        const QString feedPath = program.writeFile(
            QStringLiteral("week.xml"),
            feedXml({FixtureEvent{.title = QStringLiteral("Midnight Auction"), .time = feedTime}}));

        Settings settings(program.settingsPath());
        CalendarWidget calendar(settings);
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        CalendarModel *model = calendar.model();
        // Every address the session asks for, whatever its int argument, resolves to the local
        // file written above.
        model->session()->setAddressFunction(
            [feedPath](int) { return QUrl::fromLocalFile(feedPath).toString(); });
        // The spy exists before calendarStart, so a feedShown that fires during start-up is still
        // counted by the check further down.
        QSignalSpy loaded(model, &CalendarModel::feedShown);
        calendar.resizeObjControl();
        calendar.calendarStart();
        bool isRow = false;
        // Text that parses as an integer is used as a row number for changeTZ. Any other text,
        // such as America/New_York, is a zone name that changeZone must accept.
        const int row = zone.toInt(&isRow);
        if (isRow)
            calendar.changeTZ(row);
        else
            QVERIFY(model->zones()->changeZone(zone));
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        QCOMPARE(model->rowCount(), 1);

        // The list, as drawn and as a screen reader reads it.
        QCOMPARE(model->row(0).StrEventsTimeDate, shown);
        auto *list = calendar.findChild<EventList *>(QStringLiteral("PIC_NEWS"));
        QVERIFY(list);
        // The time must stand as its own comma-separated field of the screen-reader text, so a
        // match inside a longer field does not pass.
        QVERIFY2(list->accessibleRowText(0).contains(QStringLiteral(", ") + shown + QStringLiteral(", ")),
                 qPrintable(list->accessibleRowText(0)));

        // The details.
        model->selectEventByRow(0);
        QVERIFY2(model->details().contains(QStringLiteral("Convert Date/Time : ") + shown),
                 qPrintable(model->details()));

        // The text export.
        calendar.exportTextEvents();
        const QByteArray exported = program.readFile(QStringLiteral("Calendar/04-01-2025-All Event.txt"));
        // The time must open a CRLF-ended line and be followed by two tabs and USD. This ties the
        // match to the event's row rather than to any place in the file.
        QVERIFY2(exported.contains(QByteArray("\r\n" + shown.toLatin1() + "\t\tUSD\t\t")),
                 exported.constData());

        // The alert, some minutes before the event.
        const EventInstant at = model->table().instants.value(0);
        // Rows whose instant has no known time skip the alert check. Otherwise findUpcomingEvent
        // is asked ten minutes ahead. For the New York row that is 04:50 UTC on 5 January, for an
        // event at 05:00 UTC.
        if (at.timeKnown) {
            const QString alert = findUpcomingEvent(model->table(), at.utc.addSecs(-10 * 60));
            QVERIFY2(alert.contains(QStringLiteral("Event On : ") + shown + QStringLiteral("\r\n")),
                     qPrintable(alert));
        }

        // tidemark-feed's converted column.
        const ToolRun run = runTool(
            QStringLiteral(TIDEMARK_FEED_TOOL),
            {QStringLiteral("--zone"), zone, QStringLiteral("--format"), QStringLiteral("tsv"), feedPath});
        // The tool gets the same zone text as the widget, row number or name, and writes TSV: a
        // header line followed by one line per event.
        QCOMPARE(run.exitCode, 0);
        const QList<QByteArray> lines = run.out.split('\n');
        QVERIFY2(lines.size() >= 2, run.out.constData());
        // The converted column is found by its header name rather than by position, then read from
        // the first data line. A missing header gives -1 and fails the next check.
        const int column = lines.at(0).split('\t').indexOf("converted");
        QVERIFY(column >= 0);
        QCOMPARE(QString::fromUtf8(lines.at(1).split('\t').value(column)), shown);
    }
};

QTEST_MAIN(TestMidnightTimes)
#include "tst_midnighttimes.moc"
