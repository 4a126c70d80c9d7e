// Zones that follow their clock rules: each event moved by the offset in
// force at its own instant, the captions of the list, and the computer's own
// zone read afresh. The computer's zone (TZ) is set by CMake, never one of
// the zones converted into.
#include "calendar/time/namedzones.h"
#include "platform/clock.h"

#include <QTest>

using namespace tidemark;

namespace {

// Builds a UTC instant to the minute; hour and minute default to midnight.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

// Sets TZ for the life of the object.
class ScopedTz
{
public:
    // Keeps the earlier TZ and sets the new one, and the destructor puts the kept value back;
    // copying is deleted so that the value is put back only once.
    explicit ScopedTz(const QByteArray &tz) : m_old(qgetenv("TZ")) { qputenv("TZ", tz); }
    ~ScopedTz() { qputenv("TZ", m_old); }
    ScopedTz(const ScopedTz &) = delete;
    ScopedTz &operator=(const ScopedTz &) = delete;

private:
    QByteArray m_old;
};

} // namespace

class TestNamedZones : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qInfo() << "computer's zone:" << qgetenv("TZ");
        // The computer's zone must differ from the zones the table converts into, so a conversion
        // that used the computer's zone instead of the named one would show up.
        QVERIFY(qgetenv("TZ") != "America/New_York" && qgetenv("TZ") != "Europe/London");
    }

    // Each zone just before and just after a change of its clocks; the feed
    // gives GMT.
    void convertAcrossChanges_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QString>("expected");
        // The offset column holds the offset in force at the converted instant, in ISO form.
        QTest::addColumn<QString>("offset");
        // 06:59 GMT at -5 is 01:59; a minute later New York is at -4, so 07:00 GMT reads 03:00 and
        // local 02:00 never appears.
        QTest::newRow("New York, last minute of winter") << "America/New_York"
                                                         << "03-09-2025 6:59am"
                                                         << "3/9/2025 1:59:00 AM"
                                                         << "-05:00";
        QTest::newRow("New York, first minute of summer") << "America/New_York"
                                                          << "03-09-2025 7:00am"
                                                          << "3/9/2025 3:00:00 AM"
                                                          << "-04:00";
        QTest::newRow("New York, last minute of summer") << "America/New_York"
                                                         << "11-02-2025 5:59am"
                                                         << "11/2/2025 1:59:00 AM"
                                                         << "-04:00";
        // In autumn, 05:59 GMT at -4 is 01:59 and 06:00 GMT at -5 is 01:00, so the hour after one
        // o'clock occurs twice.
        QTest::newRow("New York, the hour again") << "America/New_York"
                                                  << "11-02-2025 6:00am"
                                                  << "11/2/2025 1:00:00 AM"
                                                  << "-05:00";
        QTest::newRow("London, before") << "Europe/London"
                                        << "03-30-2025 12:59am"
                                        << "3/30/2025 12:59:00 AM"
                                        << "+00:00";
        QTest::newRow("London, after") << "Europe/London"
                                       << "03-30-2025 1:00am"
                                       << "3/30/2025 2:00:00 AM"
                                       << "+01:00";
        QTest::newRow("London, autumn before") << "Europe/London"
                                               << "10-26-2025 12:59am"
                                               << "10/26/2025 1:59:00 AM"
                                               << "+01:00";
        QTest::newRow("London, autumn after") << "Europe/London"
                                              << "10-26-2025 1:00am"
                                              << "10/26/2025 1:00:00 AM"
                                              << "+00:00";
        // Sydney's change falls on the next local day: 15:59 GMT on 5 April plus 11 hours is 02:59
        // on 6 April, then 16:00 GMT plus 10 hours is 02:00.
        QTest::newRow("Sydney, end of summer, before") << "Australia/Sydney"
                                                       << "04-05-2025 3:59pm"
                                                       << "4/6/2025 2:59:00 AM"
                                                       << "+11:00";
        QTest::newRow("Sydney, end of summer, after") << "Australia/Sydney"
                                                      << "04-05-2025 4:00pm"
                                                      << "4/6/2025 2:00:00 AM"
                                                      << "+10:00";
        QTest::newRow("Sydney, spring before") << "Australia/Sydney"
                                               << "10-04-2025 3:59pm"
                                               << "10/5/2025 1:59:00 AM"
                                               << "+10:00";
        QTest::newRow("Sydney, spring after") << "Australia/Sydney"
                                              << "10-04-2025 4:00pm"
                                              << "10/5/2025 3:00:00 AM"
                                              << "+11:00";
        // In a half-hour zone, 05:29 GMT at -3:30 is 01:59, and 05:30 GMT at -2:30 is 03:00.
        QTest::newRow("St John's, before") << "America/St_Johns"
                                           << "03-09-2025 5:29am"
                                           << "3/9/2025 1:59:00 AM"
                                           << "-03:30";
        QTest::newRow("St John's, after") << "America/St_Johns"
                                          << "03-09-2025 5:30am"
                                          << "3/9/2025 3:00:00 AM"
                                          << "-02:30";
        QTest::newRow("St John's, autumn before") << "America/St_Johns"
                                                  << "11-02-2025 4:29am"
                                                  << "11/2/2025 1:59:00 AM"
                                                  << "-02:30";
        QTest::newRow("St John's, autumn after") << "America/St_Johns"
                                                 << "11-02-2025 4:30am"
                                                 << "11/2/2025 1:00:00 AM"
                                                 << "-03:30";
        QTest::newRow("Kathmandu, before its quarter hour") << "Asia/Kathmandu"
                                                            << "12-31-1985 6:29pm"
                                                            << "12/31/1985 11:59:00 PM"
                                                            << "+05:30";
        // Kathmandu moved from +5:30 to +5:45 at the end of 1985, so 18:30 GMT plus 5:45 is 00:15
        // on the next day.
        QTest::newRow("Kathmandu, after") << "Asia/Kathmandu"
                                          << "12-31-1985 6:30pm"
                                          << "1/1/1986 12:15:00 AM"
                                          << "+05:45";
        QTest::newRow("Kathmandu, today") << "Asia/Kathmandu"
                                          << "01-05-2025 8:30am"
                                          << "1/5/2025 2:15:00 PM"
                                          << "+05:45";
        // A time in words keeps the feed's date and reports offset zero, even though Sydney's
        // clock would already be on 6 April.
        QTest::newRow("a time in words is not moved") << "Australia/Sydney"
                                                      << "04-05-2025 All Day"
                                                      << "4/5/2025 All Day"
                                                      << "+00:00";
    }
    void convertAcrossChanges()
    {
        QFETCH(QString, zone);
        QFETCH(QString, feed);
        QFETCH(QString, expected);
        QFETCH(QString, offset);
        // ZoneChoice::named must accept each zone in the table; the zone's name is printed if it
        // does not.
        const ZoneChoice choice = ZoneChoice::named(zone);
        QVERIFY2(choice.isValid(), qPrintable(zone));
        // The choice's offsets go to the conversion, which uses the offset in force at the event's
        // own instant.
        const ConvertedTime c = convertToZone(feed, choice.offsets());
        QCOMPARE(c.text, expected);
        QCOMPARE(isoOffsetText(c.offsetMinutes), offset);
    }

    // A week across the change converts each event with its own offset.
    void tableAcrossTheChange()
    {
        EventTable t;
        t.titles = {"a", "b", "c"};
        // The first and third events fall on either side of New York's spring change; the middle
        // one has a word for its time.
        t.feedDateTimes = {"03-08-2025 1:30pm", "03-09-2025 Tentative", "03-10-2025 12:30pm"};
        convertEventTimes(t, ZoneChoice::named(QStringLiteral("America/New_York")).offsets());
        QCOMPARE(t.converted,
                 (QStringList{"3/8/2025 8:30:00 AM", "3/9/2025 Tentative", "3/10/2025 8:30:00 AM"}));
        // Each event keeps its own offset: -300 before the change, -240 after it, and 0 for the
        // unmoved tentative entry. For example, 1:30pm GMT at -5 is 8:30 AM, and 12:30pm at -4 is
        // also 8:30 AM.
        QCOMPARE(t.offsets, (QList<int>{-300, 0, -240}));
        // The stored instant stays in GMT, unchanged by the offset.
        QCOMPARE(t.instants.at(2).utc, utc(2025, 3, 10, 12, 30));
    }

    void offsetTexts_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("gmt");
        // The ISO text always has a sign and two digits each for hours and minutes. The GMT text
        // drops zero minutes, the sign for zero and any leading hour zero, but keeps the "-" in
        // -0:30.
        QTest::newRow("zero") << 0 << "+00:00"
                              << "GMT 0";
        QTest::newRow("east, half hour") << 330 << "+05:30"
                                         << "GMT +5:30";
        QTest::newRow("east, quarter") << 345 << "+05:45"
                                       << "GMT +5:45";
        QTest::newRow("west, whole") << -240 << "-04:00"
                                     << "GMT -4";
        QTest::newRow("west, half hour") << -210 << "-03:30"
                                         << "GMT -3:30";
        QTest::newRow("west, under an hour") << -30 << "-00:30"
                                             << "GMT -0:30";
        QTest::newRow("far east") << 840 << "+14:00"
                                  << "GMT +14";
    }
    void offsetTexts()
    {
        QFETCH(int, minutes);
        QFETCH(QString, iso);
        QFETCH(QString, gmt);
        QCOMPARE(isoOffsetText(minutes), iso);
        QCOMPARE(gmtOffsetText(minutes), gmt);
    }

    // The list: the named zones first, each naming its place, its offset
    // now and its clock rules; then a heading that says why the rest is set
    // apart; then the 32 rows as they were.
    void listCaptions()
    {
        const QStringList winter = zoneListCaptions(utc(2025, 1, 15, 12));
        const QStringList summer = zoneListCaptions(utc(2025, 7, 15, 12));
        // There are 19 named entries (this computer's zone and 18 places), one heading, then the
        // 32 fixed rows.
        QCOMPARE(winter.size(), 19 + 1 + 32);
        QVERIFY2(winter.at(0).startsWith(QStringLiteral("(GMT ")), qPrintable(winter.at(0)));
        QVERIFY2(winter.at(0).contains(QStringLiteral(" now) This computer's time zone (")),
                 qPrintable(winter.at(0)));
        // Each caption shows the offset in force at the given instant: New York -5 in January and
        // -4 in July; Sydney +11 in January and +10 in July.
        QCOMPARE(winter.at(1), QStringLiteral("(GMT -5 now) New York (local clock rules)"));
        QCOMPARE(summer.at(1), QStringLiteral("(GMT -4 now) New York (local clock rules)"));
        QCOMPARE(winter.at(4), QStringLiteral("(GMT -3 now) S\u00e3o Paulo (local clock rules)"));
        QCOMPARE(winter.at(5), QStringLiteral("(GMT 0 now) London (local clock rules)"));
        QCOMPARE(summer.at(5), QStringLiteral("(GMT +1 now) London (local clock rules)"));
        QCOMPARE(summer.at(12), QStringLiteral("(GMT +5:30 now) Mumbai (local clock rules)"));
        QCOMPARE(winter.at(17), QStringLiteral("(GMT +11 now) Sydney (local clock rules)"));
        QCOMPARE(summer.at(17), QStringLiteral("(GMT +10 now) Sydney (local clock rules)"));
        QCOMPARE(winter.at(18), QStringLiteral("(GMT +13 now) Auckland (local clock rules)"));
        // Index 19 is the heading, and kZoneListHeading must name that index.
        QCOMPARE(winter.at(19), QStringLiteral("Fixed offsets (these never change for daylight saving):"));
        QCOMPARE(kZoneListHeading, 19);
        // The fixed rows keep their own captions unchanged and start right after the heading.
        for (int r = 0; r < kTimeZoneRows; ++r)
            QCOMPARE(winter.at(20 + r), QString::fromLatin1(timeZoneRow(r)->listCaption));

        // Every entry is what picking it applies and saves; the heading is none.
        const QStringList centres = {
            "America/New_York", "America/Chicago",  "America/Toronto", "America/Sao_Paulo",   "Europe/London",
            "Europe/Berlin",    "Europe/Paris",     "Europe/Zurich",   "Africa/Johannesburg", "Europe/Moscow",
            "Asia/Dubai",       "Asia/Kolkata",     "Asia/Singapore",  "Asia/Hong_Kong",      "Asia/Shanghai",
            "Asia/Tokyo",       "Australia/Sydney", "Pacific/Auckland"};
        // Entry 0 is the computer's zone, saved as "local"; entries 1 to 18 follow the centres in
        // order, and each name maps back to its index.
        QCOMPARE(ZoneChoice::listEntry(0).name(), QStringLiteral("local"));
        for (int i = 0; i < centres.size(); ++i) {
            const ZoneChoice entry = ZoneChoice::listEntry(1 + i);
            QVERIFY2(entry.isValid(), qPrintable(centres.at(i)));
            QCOMPARE(entry.name(), centres.at(i));
            QCOMPARE(ZoneChoice::named(centres.at(i)).listIndex(), 1 + i);
        }
        // The heading's index and indexes outside the list give no valid choice.
        QVERIFY(!ZoneChoice::listEntry(19).isValid());
        for (int r = 0; r < kTimeZoneRows; ++r) {
            // Fixed rows map both ways between row number and list index, offset by 20.
            QCOMPARE(ZoneChoice::listEntry(20 + r).fixedRow(), r);
            QCOMPARE(ZoneChoice::row(r).listIndex(), 20 + r);
        }
        QVERIFY(!ZoneChoice::listEntry(kZoneListEntries).isValid());
        QVERIFY(!ZoneChoice::listEntry(-1).isValid());
    }

    // Names that are not zones of this computer, and names that are but that
    // the list does not hold.
    void names_data()
    {
        // Rejected names include ones not on this computer, wrong case, paths out of or into the
        // zone database, stray blanks or line breaks, empty folders, bare folder names and words
        // Qt would read as a rule; "LOCAL" does not match the "local" entry.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("place");
        QTest::newRow("unknown") << "Mars/Olympus_Mons" << false << "";
        QTest::newRow("wrong case") << "america/new_york" << false << "";
        QTest::newRow("a path out of the database") << "../../../etc/passwd" << false << "";
        QTest::newRow("absolute path") << "/usr/share/zoneinfo/UTC" << false << "";
        QTest::newRow("a trailing line break") << "UTC\n" << false << "";
        QTest::newRow("an empty folder") << "America//New_York" << false << "";
        QTest::newRow("blank") << " " << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("LOCAL is not local") << "LOCAL" << false << "";
        QTest::newRow("a word Qt reads as a rule") << "Perth" << false << "";
        QTest::newRow("a folder of the database") << "America" << false << "";
        // Valid names outside the list take the last part of the name as their place, with
        // underscores as blanks: "America/Argentina/Buenos_Aires" gives "Buenos Aires".
        QTest::newRow("a link Qt does not list") << "US/Eastern" << true << "Eastern";
        QTest::newRow("a zone the list lacks") << "America/Argentina/Buenos_Aires" << true << "Buenos Aires";
        QTest::newRow("UTC") << "UTC" << true << "UTC";
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QFETCH(QString, place);
        const ZoneChoice choice = ZoneChoice::named(name);
        QCOMPARE(choice.isValid(), valid);
        if (!valid)
            return;
        // A valid name the list does not hold has list index -1 and keeps its name as given.
        QCOMPARE(choice.listIndex(), -1);
        QCOMPARE(choice.place(), place);
        QCOMPARE(choice.name(), name);
    }

    // "This computer's time zone" follows TZ, read again at every conversion.
    void computersZone_data()
    {
        // Each row sets TZ to one zone and expects the January and July conversions of 12:30 GMT,
        // plus the caption at 12:00 GMT on 15 January.
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QString>("winter");
        QTest::addColumn<QString>("summer");
        QTest::addColumn<QString>("caption");
        QTest::newRow("New York") << QByteArray("America/New_York") << "1/15/2025 7:30:00 AM"
                                  << "7/15/2025 8:30:00 AM"
                                  << "(GMT -5 now) This computer's time zone (America/New_York rules)";
        QTest::newRow("Kolkata") << QByteArray("Asia/Kolkata") << "1/15/2025 6:00:00 PM"
                                 << "7/15/2025 6:00:00 PM"
                                 << "(GMT +5:30 now) This computer's time zone (Asia/Kolkata rules)";
        QTest::newRow("Sydney") << QByteArray("Australia/Sydney") << "1/15/2025 11:30:00 PM"
                                << "7/15/2025 10:30:00 PM"
                                << "(GMT +11 now) This computer's time zone (Australia/Sydney rules)";
        // A POSIX rule three and a half hours ahead turns 12:30 GMT into 16:00 in both seasons;
        // with no caption given, only the caption's offset prefix is checked.
        QTest::newRow("POSIX rule") << QByteArray("<+0330>-3:30") << "1/15/2025 4:00:00 PM"
                                    << "7/15/2025 4:00:00 PM"
                                    << "";
    }
    void computersZone()
    {
        QFETCH(QByteArray, tz);
        QFETCH(QString, winter);
        QFETCH(QString, summer);
        QFETCH(QString, caption);
        const ZoneChoice local = ZoneChoice::named(QStringLiteral("local"));
        // The "local" choice is the list's first entry and names itself by place rather than by
        // zone.
        QVERIFY(local.isValid() && local.isLocal());
        QCOMPARE(local.listIndex(), 0);
        QCOMPARE(local.place(), QStringLiteral("This computer's time zone"));
        EventTable t;
        t.titles = {"a", "b"};
        t.feedDateTimes = {"01-15-2025 12:30pm", "07-15-2025 12:30pm"};
        {
            // TZ is changed only for the conversion and the caption, and it is put back when the
            // block ends.
            const ScopedTz scoped(tz);
            convertEventTimes(t, local.offsets());
            if (!caption.isEmpty())
                QCOMPARE(local.listCaption(utc(2025, 1, 15, 12)), caption);
            else
                QVERIFY(
                    local.listCaption(utc(2025, 1, 15, 12)).startsWith(QStringLiteral("(GMT +3:30 now) ")));
        }
        // The texts are compared after TZ is put back, so they hold what was converted under the
        // scoped zone; for New York, 12:30 GMT is 07:30 at -5 in January and 08:30 at -4 in July.
        QCOMPARE(t.converted, (QStringList{winter, summer}));
    }
};

QTEST_GUILESS_MAIN(TestNamedZones)
#include "tst_namedzones.moc"
