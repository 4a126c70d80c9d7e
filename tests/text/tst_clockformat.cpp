/*
 * Checks clockText with a fixed date, 11 December 2025, across locales and edge hours, and checks
 * that dayMonthYearText zero-pads its fields. Every expected text has a 12-hour time with AM or
 * PM, followed by day, month and year in that order, with only the separators varying by locale.
 */
#include "text/clockformat.h"

#include <QTest>

using namespace tidemark;

class TestClockFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clock_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        const QTime afternoon(14, 5, 9);
        QTest::newRow("English") << "en_US" << afternoon << "02:05:09 PM 11/12/2025";
        QTest::newRow("German") << "de_DE" << afternoon << "02:05:09 PM 11.12.2025";
        // For Finnish, the expected text also separates hours, minutes and seconds with dots, not
        // colons.
        QTest::newRow("Finnish") << "fi_FI" << afternoon << "02.05.09 PM 11.12.2025";
        QTest::newRow("Dutch") << "nl_NL" << afternoon << "02:05:09 PM 11-12-2025";
        // The expected date has bare dots between its fields and no blanks.
        QTest::newRow("Korean, blanks around the dots") << "ko_KR" << afternoon << "02:05:09 PM 11.12.2025";
        QTest::newRow("C, blanks are no separator") << "C" << afternoon << "02:05:09 PM 11/12/2025";
        QTest::newRow("POSIX") << "POSIX" << afternoon << "02:05:09 PM 11/12/2025";
        // Hour 0 is written as 12 AM and hour 12 as 12 PM; 23:59:59 becomes 11:59:59 PM.
        QTest::newRow("midnight") << "en_US" << QTime(0, 0, 0) << "12:00:00 AM 11/12/2025";
        QTest::newRow("noon") << "en_US" << QTime(12, 0, 0) << "12:00:00 PM 11/12/2025";
        QTest::newRow("last second") << "en_US" << QTime(23, 59, 59) << "11:59:59 PM 11/12/2025";
    }
    void clock()
    {
        QFETCH(QString, locale);
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        QCOMPARE(clockText(QDateTime(QDate(2025, 12, 11), time), QLocale(locale)), expected);
    }

    void dayMonthYearPadsSmallNumbers()
    {
        QCOMPARE(dayMonthYearText(QDate(2026, 6, 4), QLocale(QStringLiteral("de_DE"))),
                 QStringLiteral("04.06.2026"));
        // Day 2 and month 1 are padded to two digits and year 987 to four: 02/01/0987.
        QCOMPARE(dayMonthYearText(QDate(987, 1, 2), QLocale(QStringLiteral("en_US"))),
                 QStringLiteral("02/01/0987"));
    }
};

QTEST_GUILESS_MAIN(TestClockFormat)
#include "tst_clockformat.moc"
