// The zone selection on its own: what it saves where, what it tells its
// listener, and a named zone this computer does not know.
#include "calendar/zoneselection.h"
#include "platform/clock.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "support/tempprogram.h"

#include <QSignalSpy>
#include <QTest>

using namespace tidemark;
using namespace tidemark::test;

namespace {
const QString kIni = QStringLiteral("tidemark-events.ini");
} // namespace

class TestZoneSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixed(QDateTime(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC)); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    // A named zone goes to our section and a row to "GMT", which also takes
    // the named zone away; an unknown name changes and saves nothing.
    void choicesAreSaved()
    {
        TempProgramFolder program;
        program.writeFile(kIni, "[QEV]\r\nGMT=5\r\n");
        Settings settings(program.settingsPath());
        ZoneSelection zones;
        zones.useSettings(settings);
        QSignalSpy changed(&zones, &ZoneSelection::changed);
        QSignalSpy status(&zones, &ZoneSelection::statusReported);

        QVERIFY(zones.changeZone(QStringLiteral("America/Argentina/Buenos_Aires")));
        QCOMPARE(zones.listIndex(), kZoneListEntries); // an entry of its own after the list
        QCOMPARE(zones.listCount(), kZoneListEntries + 1);
        QCOMPARE(zones.row(), -1);
        QCOMPARE(zones.zone().name(), QStringLiteral("America/Argentina/Buenos_Aires"));
        QCOMPARE(zones.listCaptions().constLast(),
                 QStringLiteral("(GMT -3 now) Buenos Aires (local clock rules)"));
        QCOMPARE(program.readFile(kIni),
                 QByteArray("[QEV]\r\nGMT=5\r\n[Tidemark]\r\nZONE=America/Argentina/Buenos_Aires\r\n"));

        QVERIFY(!zones.changeZone(QStringLiteral("Mars/Olympus_Mons")));
        QCOMPARE(zones.zone().name(), QStringLiteral("America/Argentina/Buenos_Aires"));
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.at(0).at(0).toString(),
                 QStringLiteral("Time zone \"Mars/Olympus_Mons\" is not known on this computer"));

        zones.changeRow(9);
        QCOMPARE(zones.row(), 9);
        QVERIFY(!zones.zone().isNamed());
        QCOMPARE(program.readFile(kIni), QByteArray("[QEV]\r\nGMT=9\r\n[Tidemark]\r\n"));
        zones.changeRow(32); // not a row: nothing
        QCOMPARE(zones.row(), 9);
        QCOMPARE(changed.size(), 2);
        QVERIFY(changed.at(0).at(0).toBool() && changed.at(1).at(0).toBool());
    }

    // A saved name this computer lacks: the row applies and is saved, the
    // name stays for a computer that knows it, and the notice says why.
    void unknownSavedZoneFallsBack()
    {
        TempProgramFolder program;
        const QByteArray ini = "[QEV]\r\nGMT=5\r\n[Tidemark]\r\nZONE=Mars/Olympus_Mons\r\n";
        program.writeFile(kIni, ini);
        Settings settings(program.settingsPath());
        ZoneSelection zones;
        zones.useSettings(settings);
        QSignalSpy changed(&zones, &ZoneSelection::changed);
        QSignalSpy status(&zones, &ZoneSelection::statusReported);
        zones.restore(QStringLiteral("Mars/Olympus_Mons"), 5);
        QCOMPARE(zones.row(), 5);
        QCOMPARE(changed.size(), 1);
        const QString notice =
            QStringLiteral("Time zone \"Mars/Olympus_Mons\" is not known on this computer; "
                           "times are shown in (GMT -7) Mountain Time (US,Canada)");
        QCOMPARE(zones.notice(), notice);
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.at(0).at(0).toString(), notice);
        QCOMPARE(program.readFile(kIni), ini);
        zones.changeRow(6); // the user's own pick ends the notice
        QVERIFY(zones.notice().isEmpty());
    }

    // Files written before the named zones headed the list: "GMT" keeps
    // naming the same fixed row, "ZONE" the same named zone, and picking that
    // entry again writes the same values back.
    void oldFilesReadAsBefore_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("first row") << QByteArray("[QEV]\r\nGMT=0\r\n") << 0 << ""
                                   << "(GMT -12) Eniwetok,Kwajalein";
        QTest::newRow("GMT row") << QByteArray("[QEV]\r\nGMT=14\r\n") << 14 << ""
                                 << "(GMT 0) Western Europe Time,London,Lisbon,Casablanca";
        QTest::newRow("Eastern") << QByteArray("[QEV]\r\nGMT=7\r\n") << 7 << ""
                                 << "(GMT -5) Eastern Time (US,Canada),Bogota,Lima";
        QTest::newRow("last row") << QByteArray("[QEV]\r\nGMT=31\r\n") << 31 << ""
                                  << "(GMT +12) Auckland,Wellington,Fiji,Kamchatka";
        QTest::newRow("named zone") << QByteArray("[QEV]\r\nGMT=7\r\n[Tidemark]\r\nZONE=America/New_York\r\n")
                                    << -1 << "America/New_York"
                                    << "(GMT -5 now) New York (local clock rules)";
        QTest::newRow("the computer's zone")
            << QByteArray("[QEV]\r\nGMT=26\r\n[Tidemark]\r\nZONE=local\r\n") << -1 << "local"
            << "(GMT 0 now) This computer's time zone (UTC rules)";
    }
    void oldFilesReadAsBefore()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        TempProgramFolder program;
        program.writeFile(kIni, ini);
        Settings settings(program.settingsPath());
        ZoneSelection zones;
        zones.useSettings(settings);
        zones.restore(settings.text(Settings::Key::Zone), zoneRowFromSetting(settings.gmt()));
        QCOMPARE(zones.row(), row);
        QCOMPARE(zones.zone().name(), name);
        QCOMPARE(zones.selectedCaption(Clock::now()), caption);
        QCOMPARE(zones.listCaptions().value(zones.listIndex()), caption);
        if (row >= 0)
            QCOMPARE(zones.zone().offsets().minutesAt(Clock::now()), timeZoneRow(row)->offsetMinutes);
        zones.selectListEntry(zones.listIndex());
        QCOMPARE(program.readFile(kIni), ini);
    }

    // The heading over the fixed rows is no zone: picking it changes and
    // saves nothing, and the list goes back to the zone applied.
    void headingIsNoZone()
    {
        TempProgramFolder program;
        program.writeFile(kIni, "[QEV]\r\nGMT=7\r\n");
        Settings settings(program.settingsPath());
        ZoneSelection zones;
        zones.useSettings(settings);
        zones.restore(QString(), 7);
        QSignalSpy changed(&zones, &ZoneSelection::changed);
        QSignalSpy status(&zones, &ZoneSelection::statusReported);
        zones.selectListEntry(kZoneListHeading);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toBool(), false);
        QVERIFY(status.isEmpty());
        QCOMPARE(zones.row(), 7);
        QCOMPARE(zones.listIndex(), kZoneListFirstRow + 7);
        QCOMPARE(zones.listCaptions().value(kZoneListHeading), zoneListHeading());
        QCOMPARE(program.readFile(kIni), QByteArray("[QEV]\r\nGMT=7\r\n"));
    }

    // A settings file that cannot be written: the zone applies, the status says why.
    void failedSaveIsReported()
    {
        TempProgramFolder program;
        program.makeUnwritable();
        Settings settings(settingsFilePath());
        ZoneSelection zones;
        zones.useSettings(settings);
        QSignalSpy status(&zones, &ZoneSelection::statusReported);
        zones.changeRow(7);
        QCOMPARE(zones.row(), 7);
        QCOMPARE(status.size(), 1);
        QVERIFY2(status.at(0).at(0).toString().startsWith(QStringLiteral("Time zone not saved: ")),
                 qPrintable(status.at(0).at(0).toString()));
    }
};

QTEST_GUILESS_MAIN(TestZoneSelection)
#include "tst_zoneselection.moc"
