/*
 * Checks the local-zone report built from a LocalZoneInfo. localZoneText picks one line by its
 * number from 1 to 4 and gives an empty string outside that range. localZoneReport joins the lines
 * with CRLF and puts the daylight saving text on its own line. A helper builds a fixed zone at
 * 08:30 GMT, and one test reads the computer's own zone at instants fixed on the shared Clock.
 */
#include "calendar/time/localzonereport.h"
#include "platform/clock.h"

#include <QTest>

using namespace tidemark;

namespace {
// offsetMinutes counts minutes west of GMT, so the local time subtracts it: -480 gives 08:30 plus
// eight hours, which is 16:30.
LocalZoneInfo zone(int offsetMinutes, bool daylight)
{
    LocalZoneInfo info;
    info.name = QStringLiteral("Somewhere Time");
    info.offsetMinutes = offsetMinutes;
    info.daylight = daylight;
    info.gmtTime = QDateTime(QDate(2025, 1, 5), QTime(8, 30), Qt::UTC);
    info.localTime = info.gmtTime.addSecs(-offsetMinutes * 60);
    return info;
}
} // namespace

class TestLocalZoneReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void offsetLine_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("daylight");
        QTest::addColumn<QString>("expected");
        // The offset line carries the sign on both hours and minutes, so -330 reads "-5 hours, -30
        // minutes".
        QTest::newRow("GMT+8") << -480 << false << "GMT offset: -8 hours, 0 minutes DST is not in effect";
        QTest::newRow("GMT+5:30") << -330 << false
                                  << "GMT offset: -5 hours, -30 minutes DST is not in effect";
        QTest::newRow("GMT-5 in summer") << 240 << true << "GMT offset: 4 hours, 0 minutes DST is in effect";
        QTest::newRow("GMT-3:30") << 210 << false << "GMT offset: 3 hours, 30 minutes DST is not in effect";
        QTest::newRow("GMT") << 0 << false << "GMT offset: 0 hours, 0 minutes DST is not in effect";
    }
    void offsetLine()
    {
        QFETCH(int, offset);
        QFETCH(bool, daylight);
        QFETCH(QString, expected);
        QCOMPARE(localZoneText(3, zone(offset, daylight)), expected);
    }

    void report()
    {
        const LocalZoneInfo info = zone(-480, false);
        QCOMPARE(localZoneText(1, info), QStringLiteral("Time Zone: Somewhere Time"));
        QCOMPARE(localZoneText(2, info), QStringLiteral("Local time: 05-Jan-2025 16:30:00"));
        QCOMPARE(localZoneText(4, info), QStringLiteral("GMT time: 05-Jan-2025 08:30:00"));
        // Numbers 0 and 5 lie outside the four lines and give an empty string.
        QCOMPARE(localZoneText(0, info), QString());
        QCOMPARE(localZoneText(5, info), QString());
        QCOMPARE(
            localZoneReport(info),
            QStringLiteral("Time Zone: Somewhere Time\r\nLocal time: 05-Jan-2025 16:30:00\r\n"
                           "GMT offset: -8 hours, 0 minutes\r\nDaylight Savings Time is not in effect\r\n"
                           "GMT time: 05-Jan-2025 08:30:00\r\n"));
        QVERIFY(localZoneReport(zone(240, true))
                    .contains(QStringLiteral("\r\nDaylight Savings Time is in effect\r\n")));
    }

    // What the computer's own zone reports, at instants the clock is set to.
    void computersZone()
    {
        // TZ is read only to choose which expectations apply; the zone itself comes from the
        // environment the test runs in.
        const QByteArray tz = qgetenv("TZ");
        Clock::setFixed(QDateTime(QDate(2025, 7, 1), QTime(12, 0), Qt::UTC));
        const LocalZoneInfo summer = localZoneAt(Clock::now());
        Clock::setFixed(QDateTime(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC));
        const QString winterLine = localZoneText(3);
        const QString winterReport = localZoneReport();
        // The clock is freed before any QCOMPARE, because a failing compare returns at once and
        // would otherwise leave the clock fixed for later tests.
        Clock::setFixed(QDateTime());
        QCOMPARE(summer.gmtTime, QDateTime(QDate(2025, 7, 1), QTime(12, 0), Qt::UTC));
        // Kolkata has no daylight saving, so 12:00 GMT plus 5:30 gives 17:30 in July as well.
        if (tz == "Asia/Kolkata") {
            QCOMPARE(summer.offsetMinutes, -330);
            QVERIFY(!summer.daylight);
            QCOMPARE(summer.localTime.time(), QTime(17, 30));
            QCOMPARE(summer.name, QStringLiteral("India Standard Time"));
            QCOMPARE(winterLine, QStringLiteral("GMT offset: -5 hours, -30 minutes DST is not in effect"));
        } else if (tz == "America/New_York") {
            QCOMPARE(summer.offsetMinutes, 240);
            QVERIFY(summer.daylight);
            // New York is four hours behind in July, giving 08:00, and five hours behind in
            // January, giving 07:00.
            QCOMPARE(summer.localTime.time(), QTime(8, 0));
            QCOMPARE(summer.name, QStringLiteral("Eastern Daylight Time"));
            QCOMPARE(winterLine, QStringLiteral("GMT offset: 5 hours, 0 minutes DST is not in effect"));
            QVERIFY(winterReport.startsWith(
                QStringLiteral("Time Zone: Eastern Standard Time\r\nLocal time: 15-Jan-2025 07:00:00\r\n")));
        } else {
            // Other zones have no expected values, so the test is skipped rather than passed.
            QSKIP("no expectations for this zone");
        }
    }
};

QTEST_GUILESS_MAIN(TestLocalZoneReport)
#include "tst_localzonereport.moc"
