/*
 * Checks the zone table and the conversion of feed date-times, which the feed gives in GMT as
 * month-day-year with a 12-hour clock. convertToZone turns one text into a ConvertedTime: its text
 * is written at the target offset, while its instant stays the GMT moment from the feed.
 * convertEventTimes does the same for a whole EventTable and fills converted, instants and offsets
 * entry by entry. Instants are compared with a "now" through isPastAt, and dateToStamp maps a
 * QDateTime onto a signed 32-bit count of seconds.
 */
#include "calendar/time/zonetable.h"

#include <QTest>
#include <limits>

using namespace tidemark;

namespace {
// Builds a UTC QDateTime, so expected instants do not depend on the zone of the computer running
// the test.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}
} // namespace

class TestZoneTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Logs TZ, so a failure that depends on the computer's zone can be traced back to it.
    void initTestCase() { qInfo() << "computer's zone:" << qgetenv("TZ"); }

    void table()
    {
        // Rows outside 0 to kTimeZoneRows-1 give a null pointer instead of a row.
        QVERIFY(!timeZoneRow(-1));
        QVERIFY(!timeZoneRow(kTimeZoneRows));
        QCOMPARE(QString::fromLatin1(timeZoneRow(26)->listCaption),
                 QStringLiteral("(GMT +8) Beijing,Perth,Singapore,Hong Kong,Kuala Lumpur"));
        // Where the two captions differ, as for row 8, offsetMinutes follows the header caption:
        // the list says -4:30, but conversions move the time by -4 hours.
        QCOMPARE(QString::fromLatin1(timeZoneRow(8)->listCaption), QStringLiteral("(GMT -4:30) Caracas"));
        QCOMPARE(QString::fromLatin1(timeZoneRow(8)->headerCaption), QStringLiteral("(GMT -4) Caracas"));
        QCOMPARE(QString::fromLatin1(timeZoneRow(13)->headerCaption),
                 QStringLiteral("(GMT -1 hour) Azores,Cape Verde Islands"));
        QCOMPARE(QString::fromLatin1(timeZoneRow(4)->headerCaption),
                 QStringLiteral("(GMT -8) Pacific Time (US and Canada)"));
        // Every row's offset is the one its header caption names.
        for (int row = 0; row < kTimeZoneRows; ++row) {
            const QString caption = QString::fromLatin1(timeZoneRow(row)->headerCaption);
            // The pattern takes an optional sign, the hours and optional two-digit minutes, so
            // "(GMT -1 hour)" reads as -60 and "(GMT -4) Caracas" as -240; a caption with no sign
            // counts as positive.
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^\\(GMT ([+-]?)(\\d+)(?::(\\d\\d))?")).match(caption);
            QVERIFY2(m.hasMatch(), qPrintable(caption));
            // A minutes group that did not match captures an empty string, whose toInt() is 0.
            const int minutes = m.captured(2).toInt() * 60 + m.captured(3).toInt();
            QCOMPARE(timeZoneRow(row)->offsetMinutes,
                     m.captured(1) == QLatin1String("-") ? -minutes : minutes);
        }
    }

    void convert_data()
    {
        // Each row holds a feed text, the table row whose offset is applied, and the text expected
        // back.
        QTest::addColumn<QString>("feed");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        // Row 26 is +8 hours, so 8:30am GMT becomes 4:30 PM; the output drops leading zeros and
        // adds seconds.
        QTest::newRow("row 26") << "01-05-2025 8:30am" << 26 << "1/5/2025 4:30:00 PM";
        QTest::newRow("row 14, GMT") << "01-05-2025 8:30am" << 14 << "1/5/2025 8:30:00 AM";
        // Row 0 is 12 hours behind, so 2:00am GMT on the 5th lands at 2:00 PM on the 4th.
        QTest::newRow("row 0 moves to the day before") << "01-05-2025 2:00am" << 0 << "1/4/2025 2:00:00 PM";
        // Half-hour offsets: row 22 adds 5:30 (8:30 becomes 14:00) and row 10 takes off 3:30 (8:30
        // becomes 5:00).
        QTest::newRow("row 22, half hour") << "01-05-2025 8:30am" << 22 << "1/5/2025 2:00:00 PM";
        QTest::newRow("row 10, minus half hours") << "01-05-2025 8:30am" << 10 << "1/5/2025 5:00:00 AM";
        QTest::newRow("row 8, Caracas") << "01-05-2025 8:30am" << 8 << "1/5/2025 4:30:00 AM";
        QTest::newRow("row 13") << "01-05-2025 8:30am" << 13 << "1/5/2025 7:30:00 AM";
        // Row 18 is 3:30 ahead, so 8:30 becomes 12:00 PM.
        QTest::newRow("row 18 is not row 17") << "01-05-2025 8:30am" << 18 << "1/5/2025 12:00:00 PM";
        // 4:00pm plus 8 hours is exactly midnight of the next day; the time is still written out
        // as 12:00:00 AM rather than leaving the date alone.
        QTest::newRow("midnight shows its time") << "01-05-2025 4:00pm" << 26 << "1/6/2025 12:00:00 AM";
        // The 12-hour clock maps 12:00am to hour 0 and 12:30pm to hour 12.
        QTest::newRow("12am") << "06-30-2025 12:00am" << 14 << "6/30/2025 12:00:00 AM";
        QTest::newRow("12:30pm") << "06-30-2025 12:30pm" << 14 << "6/30/2025 12:30:00 PM";
        QTest::newRow("into the new year") << "12-31-2024 11:00pm" << 26 << "1/1/2025 7:00:00 AM";
        // 2024 is a leap year, so 11:30pm on 28 February plus 5:30 rolls over to 29 February.
        QTest::newRow("leap day") << "02-28-2024 11:30pm" << 22 << "2/29/2024 5:00:00 AM";
        // Row 7 stays at -5 hours in July: offsets are fixed, and no daylight saving is applied.
        QTest::newRow("summer week, no daylight saving")
            << "07-01-2025 12:30pm" << 7 << "7/1/2025 7:30:00 AM";
        QTest::newRow("odd minute") << "10-24-2023 1:59pm" << 15 << "10/24/2023 2:59:00 PM";
        // The am/pm marker is matched without regard to case and may follow a blank.
        QTest::newRow("capitals and a blank") << "01-05-2025 8:30 AM" << 14 << "1/5/2025 8:30:00 AM";
        // Words in place of a clock time keep the word and only reformat the date; no offset is
        // applied, so even row 0 keeps the 5th.
        QTest::newRow("all day: date reformatted, not moved")
            << "01-05-2025 All Day" << 0 << "1/5/2025 All Day";
        QTest::newRow("tentative") << "01-05-2025 Tentative" << 31 << "1/5/2025 Tentative";
        // A date with nothing after it converts to the date alone.
        QTest::newRow("no time") << "01-05-2025 " << 26 << "1/5/2025";
        // What cannot be read keeps the feed's text, marked as still in GMT.
        QTest::newRow("impossible hour")
            << "01-05-2025 13:00pm" << 26 << "01-05-2025 13:00pm (GMT, not converted)";
        // Unreadable input comes back trimmed with the GMT marker appended. This covers an hour
        // past 12, a time without minutes, a day the month lacks, and a date not in month-day-year
        // order.
        QTest::newRow("minutes missing") << "01-05-2025 8am" << 26 << "01-05-2025 8am (GMT, not converted)";
        QTest::newRow("impossible date")
            << "02-30-2025 8:30am" << 26 << "02-30-2025 8:30am (GMT, not converted)";
        QTest::newRow("day first") << "2025-01-05 8:30am" << 0 << "2025-01-05 8:30am (GMT, not converted)";
        QTest::newRow("words alone") << "Tentative" << 26 << "Tentative (GMT, not converted)";
        QTest::newRow("blanks around") << "  garbage " << 26 << "garbage (GMT, not converted)";
        // Empty or blank-only input gives an empty text, without the marker.
        QTest::newRow("empty") << "" << 26 << "";
        QTest::newRow("blanks only") << "   " << 26 << "";
    }
    void convert()
    {
        QFETCH(QString, feed);
        QFETCH(int, row);
        QFETCH(QString, expected);
        // Only the text is checked here; the instants are covered by instants().
        QCOMPARE(convertToZone(feed, timeZoneRow(row)->offsetMinutes).text, expected);
    }

    void instants()
    {
        // The offset only changes the text: the instant stays the GMT moment from the feed.
        ConvertedTime c = convertToZone(QStringLiteral("01-05-2025 8:30am"), 480);
        QCOMPARE(c.instant.utc, utc(2025, 1, 5, 8, 30));
        QVERIFY(c.instant.timeKnown);
        // isPastAt is strict: an event is past only once now is later than its second.
        QVERIFY(!c.instant.isPastAt(utc(2025, 1, 5, 8, 30)));
        QVERIFY(c.instant.isPastAt(utc(2025, 1, 5, 8, 30, 1)));

        // An all-day event keeps midnight UTC of its date with timeKnown false, and it stays
        // current until the next UTC day begins.
        c = convertToZone(QStringLiteral("01-05-2025 All Day"), 480);
        QCOMPARE(c.instant.utc, utc(2025, 1, 5));
        QVERIFY(!c.instant.timeKnown);
        QVERIFY(!c.instant.isPastAt(utc(2025, 1, 5, 23, 59, 59)));
        QVERIFY(c.instant.isPastAt(utc(2025, 1, 6)));

        // A text with no readable date gives an invalid instant, which is never past, even in
        // 2100.
        c = convertToZone(QStringLiteral("Tentative"), 0);
        QVERIFY(!c.instant.isValid());
        QVERIFY(!c.instant.isPastAt(utc(2100, 1, 1)));

        // An unreadable clock time still names its GMT day.
        c = convertToZone(QStringLiteral("01-05-2025 13:00pm"), 480);
        // The date part was read, so the instant holds midnight of that day with the time marked
        // unknown.
        QCOMPARE(c.instant.utc, utc(2025, 1, 5));
        QVERIFY(!c.instant.timeKnown);
    }

    // "Now" carries milliseconds, feed times do not: the comparison is at
    // whole seconds, so the present second is not past yet.
    void pastAtWholeSeconds_data()
    {
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("past");
        // at() builds a UTC "now" with milliseconds on 5 January 2025, unless another day is
        // given.
        const auto at = [](int h, int mi, int s, int ms, int day = 5) {
            return QDateTime(QDate(2025, 1, day), QTime(h, mi, s, ms), Qt::UTC);
        };
        const QString nine = QStringLiteral("01-05-2025 9:00am");
        QTest::newRow("a millisecond before") << nine << at(8, 59, 59, 999) << false;
        QTest::newRow("the second itself") << nine << at(9, 0, 0, 0) << false;
        QTest::newRow("0.4 s into it") << nine << at(9, 0, 0, 400) << false;
        QTest::newRow("its last millisecond") << nine << at(9, 0, 0, 999) << false;
        // The first millisecond of the next second is the first "now" that makes 9:00:00 past.
        QTest::newRow("the next second") << nine << at(9, 0, 1, 0) << true;
        const QString allDay = QStringLiteral("01-05-2025 All Day");
        QTest::newRow("day: its last millisecond") << allDay << at(23, 59, 59, 999) << false;
        QTest::newRow("day: the next day") << allDay << at(0, 0, 0, 0, 6) << true;
        // Before 1970 the millisecond count is negative, and C++ integer division of a negative
        // value rounds toward zero rather than down; this row checks that the present second is
        // still not past there.
        QTest::newRow("before 1970") << QStringLiteral("01-05-1969 9:00am")
                                     << QDateTime(QDate(1969, 1, 5), QTime(9, 0, 0, 400), Qt::UTC) << false;
    }
    void pastAtWholeSeconds()
    {
        QFETCH(QString, feed);
        QFETCH(QDateTime, now);
        QFETCH(bool, past);
        // Offset 0 is enough here, because isPastAt works on the instant and no offset changes the
        // instant.
        QCOMPARE(convertToZone(feed, 0).instant.isPastAt(now), past);
    }

    // An unreadable entry converts to its own text; every later event still converts.
    void tableConvertsPastABadEntry()
    {
        EventTable t;
        t.titles = {"a", "b", "c", "d"};
        t.feedDateTimes = {"01-05-2025 8:30am", "01-06-2025 Tentative", "garbage", "01-07-2025 1:00pm"};
        // A stale converted list is replaced, not appended to, so its length follows
        // feedDateTimes.
        t.converted = {"stale"};
        // 330 minutes is +5:30, so 8:30am becomes 2:00 PM and 1:00pm becomes 6:30 PM.
        convertEventTimes(t, 330);
        QCOMPARE(t.converted, (QStringList{"1/5/2025 2:00:00 PM", "1/6/2025 Tentative",
                                           "garbage (GMT, not converted)", "1/7/2025 6:30:00 PM"}));
        // Every entry gets an instant, the unreadable one included, so indexes stay aligned with
        // titles.
        QCOMPARE(t.instants.size(), 4);
        // instants hold GMT, not the converted 6:30 PM.
        QCOMPARE(t.instants[3].utc, utc(2025, 1, 7, 13, 0));
    }

    // The table converts each distinct feed text once and reuses the texts
    // of its days and clock times; entry by entry it must read as each text
    // converted on its own, in any locale and zone.
    void tableAsOneByOne_data()
    {
        QTest::addColumn<QString>("locale");
        // Each locale is passed to both the table conversion and the single conversion, so the two
        // must agree whatever the locale formats.
        for (const char *name : {"en_US", "de_DE", "zh_TW", "fa_IR"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void tableAsOneByOne()
    {
        QFETCH(QString, locale);
        const QLocale l(locale);
        EventTable t;
        // Repeated texts (entries 0, 2 and 14; entries 6 and 7) exercise reuse of one conversion,
        // and entry 5 differs from entry 1 only in case and a blank. The 9 March and 2 November
        // times sit around the 2025 daylight-saving changes of America/New_York, so one table
        // mixes offsets.
        t.feedDateTimes = {"03-09-2025 6:59am",
                           "03-09-2025 7:00am",
                           "03-09-2025 6:59am",
                           "03-08-2025 11:00pm",
                           "03-09-2025 5:00am",
                           "03-09-2025 7:00 AM",
                           "03-09-2025 All Day",
                           "03-09-2025 All Day",
                           "03-10-2025 12:00am",
                           "garbage",
                           "",
                           "03-09-2025 9:5am",
                           "11-02-2025 5:30am",
                           "11-02-2025 6:30am",
                           "03-09-2025 6:59am"};
        // Two fixed offsets and one zone with daylight saving. The same table is converted again
        // on each pass, so anything left over from the previous zone would show.
        for (const ZoneOffsets &zone :
             {ZoneOffsets(-300), ZoneOffsets(330), ZoneOffsets(QTimeZone("America/New_York"))}) {
            convertEventTimes(t, zone, l);
            QCOMPARE(t.converted.size(), t.feedDateTimes.size());
            for (qsizetype e = 0; e < t.feedDateTimes.size(); ++e) {
                const ConvertedTime one = convertToZone(t.feedDateTimes[e], zone, l);
                QCOMPARE(t.converted[e], one.text);
                QCOMPARE(t.instants[e].utc, one.instant.utc);
                QCOMPARE(t.instants[e].timeKnown, one.instant.timeKnown);
                // offsets records the offset used for each entry, and for a named zone it can
                // change from entry to entry.
                QCOMPARE(t.offsets[e], one.offsetMinutes);
            }
        }
        // Midnight after the move shows its time; the same clock time on
        // another day keeps its own date.
        convertEventTimes(t, -300, QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(t.converted[4], QStringLiteral("3/9/2025 12:00:00 AM"));
        QCOMPARE(t.converted[0], QStringLiteral("3/9/2025 1:59:00 AM"));
        QCOMPARE(t.converted[13], QStringLiteral("11/2/2025 1:30:00 AM"));
    }

    void formats()
    {
        // Both formats are fixed patterns, not taken from the locale.
        QCOMPARE(convertedDateFormat(), QStringLiteral("M/d/yyyy"));
        QCOMPARE(convertedDateTimeFormat(), QStringLiteral("M/d/yyyy h:mm:ss AP"));
        // The text reads back with its own format.
        const QString text = convertToZone(QStringLiteral("03-09-2025 7:05am"), 330).text;
        // 7:05am plus 5:30 is 12:35 on the same day, and the text parses back with the system
        // locale to that local date-time.
        QCOMPARE(QLocale::system().toDateTime(text, convertedDateTimeFormat()),
                 QDateTime(QDate(2025, 3, 9), QTime(12, 35)));
    }

    void stamps()
    {
        // Stamps count seconds from 2022-01-01 00:00:00 UTC, which maps to the qint32 minimum; one
        // second later gives the minimum plus one.
        qint32 stamp = 0;
        QVERIFY(dateToStamp(utc(2022, 1, 1), stamp));
        QCOMPARE(stamp, std::numeric_limits<qint32>::min());
        QVERIFY(dateToStamp(utc(2022, 1, 1, 0, 0, 1), stamp));
        QCOMPARE(stamp, std::numeric_limits<qint32>::min() + 1);
        // The last instant that fits is 2^32-1 seconds after the start, which gives the qint32
        // maximum.
        QVERIFY(dateToStamp(utc(2158, 2, 7, 6, 28, 15), stamp));
        QCOMPARE(stamp, std::numeric_limits<qint32>::max());
        // Out-of-range and invalid inputs return false and leave the stamp untouched, so the 7
        // survives.
        stamp = 7;
        QVERIFY(!dateToStamp(utc(2158, 2, 7, 6, 28, 16), stamp));
        QVERIFY(!dateToStamp(utc(2021, 12, 31, 23, 59, 59), stamp));
        QVERIFY(!dateToStamp(QDateTime(), stamp));
        QCOMPARE(stamp, 7);
        // The same instant in the computer's zone gives the same stamp.
        qint32 local = 0;
        // A stamp follows the instant, not the zone the instant is written in.
        QVERIFY(dateToStamp(utc(2025, 6, 1, 12).toLocalTime(), local));
        QVERIFY(dateToStamp(utc(2025, 6, 1, 12), stamp));
        QCOMPARE(local, stamp);
        // 1.5 s after the start gives the minimum plus 2, so the half second is rounded up rather
        // than dropped.
        QVERIFY(dateToStamp(
            QDateTime::fromMSecsSinceEpoch(utc(2022, 1, 1).toMSecsSinceEpoch() + 1500, Qt::UTC), stamp));
        QCOMPARE(stamp, std::numeric_limits<qint32>::min() + 2);
    }
};

QTEST_GUILESS_MAIN(TestZoneTable)
#include "tst_zonetable.moc"
