/*
 * Checks getUptimeText, which reads a boot time in CIM datetime text (fourteen digits
 * yyyyMMddHHmmss, a six-digit fraction, then a sign and three offset digits counting minutes) and
 * reports the time since then as days, hours, minutes and seconds, using the singular for a count
 * of 1. Rows whose length is wrong give a fixed failure sentence, while well-sized text with a bad
 * field gives an "Error: " text naming what failed. Every "now" is a UTC instant, and the CIM
 * offset converts the boot text to UTC before the two are subtracted.
 */
#include "menubar/uptime.h"

#include <QTest>

using namespace tidemark;

// Runs in Europe/Berlin (see tests.cmake): 25 October 2026 has two 02:30s.
class TestUptime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<QString>("boot");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        // Builds UTC instants, so "now" does not shift with the test's local zone.
        const auto utc = [](int y, int mo, int d, int h, int mi, int s) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
        };
        const QString failed = QStringLiteral("Failed to retrieve boot time.");

        // At +060 the boot is 23:00 UTC on the previous day, so this "now" is one day, one hour,
        // one minute and one second later.
        QTest::newRow("one of each") << "20260101000000.000000+060" << utc(2026, 1, 2, 0, 1, 1)
                                     << "1 Day 1 Hour 1 Minute 1 Second";
        // The boot also falls at 23:00 UTC on the 31st, equal to "now", so every count is zero and
        // all units are plural.
        QTest::newRow("nothing yet") << "20260101000000.000000+060" << utc(2025, 12, 31, 23, 0, 0)
                                     << "0 Days 0 Hours 0 Minutes 0 Seconds";
        QTest::newRow("one hour") << "20260101000000.000000+060" << utc(2026, 1, 1, 0, 0, 0)
                                  << "0 Days 1 Hour 0 Minutes 0 Seconds";
        // With +000 the boot is midnight UTC, so "now" is 12 days and 14:59:58 later.
        QTest::newRow("many") << "20260101000000.000000+000" << utc(2026, 1, 13, 14, 59, 58)
                              << "12 Days 14 Hours 59 Minutes 58 Seconds";
        // Before and after the clocks went back, the same wall time is two instants.
        QTest::newRow("summer side of the change")
            << "20261025023000.000000+120" << utc(2026, 10, 25, 2, 30, 0)
            << "0 Days 2 Hours 0 Minutes 0 Seconds";
        // The same 02:30 wall time at +120 is 00:30 UTC, two hours before "now", while at +060 it
        // is 01:30 UTC, only one hour before.
        QTest::newRow("winter side of the change")
            << "20261025023000.000000+060" << utc(2026, 10, 25, 2, 30, 0)
            << "0 Days 1 Hour 0 Minutes 0 Seconds";
        // The -300 offset puts the boot at 05:00 UTC, so 06:00 UTC is one hour later.
        QTest::newRow("offset west of UTC")
            << "20260101000000.000000-300" << utc(2026, 1, 1, 6, 0, 0) << "0 Days 1 Hour 0 Minutes 0 Seconds";
        // Without a fraction and offset, the fourteen digits are read as local time, which is one
        // hour ahead of UTC in the test zone in January, so the result is one hour.
        QTest::newRow("14 digits, local time")
            << "20260101000000" << utc(2026, 1, 1, 0, 0, 0) << "0 Days 1 Hour 0 Minutes 0 Seconds";
        // Thirteen characters or none are rejected by length, before any field is parsed.
        QTest::newRow("13 characters") << "2026010100000" << utc(2026, 1, 1, 0, 0, 0) << failed;
        QTest::newRow("empty") << "" << utc(2026, 1, 1, 0, 0, 0) << failed;
    }
    void text()
    {
        QFETCH(QString, boot);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        QCOMPARE(getUptimeText(boot, now), expected);
    }

    void unreadableBootTimes_data()
    {
        QTest::addColumn<QString>("boot");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("letter in the month") << "20260A01000000.000000+060"
                                             << "month";
        QTest::newRow("sign in the year") << "+0260101000000.000000+060"
                                          << "year";
        // Month 13 and hour 24 pass the digit checks but form no valid date, so the complaint
        // names the date rather than a field.
        QTest::newRow("month 13") << "20261301000000.000000+060"
                                  << "not a valid date";
        QTest::newRow("hour 24") << "20260101240000.000000+060"
                                 << "not a valid date";
        QTest::newRow("offset not a number") << "20260101000000.000000+0x0"
                                             << "offset";
        // 999 minutes is more than sixteen and a half hours, beyond the span of any real zone
        // offset, so the offset is rejected even though it is numeric.
        QTest::newRow("offset beyond any zone") << "20260101000000.000000+999"
                                                << "out of range";
    }
    void unreadableBootTimes()
    {
        QFETCH(QString, boot);
        QFETCH(QString, complaint);
        const QString text = getUptimeText(boot, QDateTime(QDate(2026, 2, 1), QTime(0, 0), Qt::UTC));
        QVERIFY2(text.startsWith(QLatin1String("Error: ")) && text.contains(complaint), qPrintable(text));
    }

    // Reads this machine's real boot time. " Day " covers a count of exactly one day, which the
    // singular form would otherwise miss.
    void thisComputer()
    {
        // The system's boot time reads as an uptime, not as a failure.
        QVERIFY(getUptimeText().contains(QLatin1String(" Days ")) ||
                getUptimeText().contains(QLatin1String(" Day ")));
    }
};

QTEST_GUILESS_MAIN(TestUptime)
#include "tst_uptime.moc"
