/*
 * Exercises Settings, which reads an INI file once when constructed and writes single keys back
 * into it, against files written byte for byte into a fresh QTemporaryDir per test. Each test
 * writes raw bytes, builds a Settings on that path, then checks the typed getters, the changed()
 * emissions caught by a QSignalSpy, the reason a failed write gives, or the bytes left on disk.
 * inifile is used on its own as the yardstick for what a write must produce. Key must be
 * registered as a metatype before any data row or spy carries it, which initTestCase does first.
 */
#include "platform/inifile.h"
#include "settings/settingsfile.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tidemark;
using Key = Settings::Key;

// Lets Key travel inside a QVariant, which QFETCH columns and keysOf's value<Key>() both rely on.
Q_DECLARE_METATYPE(tidemark::Settings::Key)

namespace {

// A file that cannot be opened reads as an empty array, so a byte comparison then fails instead of
// stopping the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opens and every byte is written; a short write gives false.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Takes the first argument of each changed() emission in the order they came, duplicates kept, so
// tests can compare the exact sequence.
QList<Key> keysOf(const QSignalSpy &spy)
{
    QList<Key> keys;
    for (const QList<QVariant> &call : spy)
        keys.append(call.at(0).value<Key>());
    return keys;
}

// Builds the retired address for a feed type by appending the type name;
// retiredDefaultsReplacedAtStart uses it for two types.
QByteArray retired(const char *type)
{
    return QByteArray("https://feeds.tidemark.invalid/quarry/tallybook/index.php?t=") + type;
}

} // namespace

// QTest runs the private slots in declaration order, but each test makes its own temporary folder,
// so none depends on another's file.
class TestSettingsFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QSignalSpy can only record Key arguments once the type is registered with the meta-type
    // system.
    void initTestCase() { qRegisterMetaType<Key>(); }

    // Every key of the table: a missing or empty value reads as its default.
    void defaultWhenMissingOrEmpty_data()
    {
        QTest::addColumn<Key>("key");
        QTest::addColumn<bool>("empty");
        // Walks every index from 0 to kKeyCount - 1 cast to Key, adding one row where the key is
        // absent and one where it is present with no value; rows are named by the key's name.
        for (int i = 0; i < Settings::kKeyCount; ++i) {
            const Key key = Key(i);
            const QByteArray name = Settings::info(key).name;
            QTest::newRow(QByteArray(name + " missing").constData()) << key << false;
            QTest::newRow(QByteArray(name + " empty").constData()) << key << true;
        }
    }
    void defaultWhenMissingOrEmpty()
    {
        QFETCH(Key, key);
        QFETCH(bool, empty);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        // Other sections and keys are present, so the key is missing from a file that is not
        // empty.
        QByteArray content = "[QEV]\r\nX=1\r\n[Tidemark]\r\nY=2\r\n";
        // For the empty row the key's own section header and "NAME=" are appended, so its section
        // may appear twice, as [Tidemark] does when the key lives there.
        if (empty)
            content +=
                '[' + QByteArray(Settings::info(key).section) + "]\r\n" + Settings::info(key).name + "=\r\n";
        QVERIFY(writeAll(path, content));
        const Settings settings(path);
        // An empty value counts as not contained: stored() gives an empty string and text() falls
        // back to defaultOf().
        QVERIFY(!settings.contains(key));
        QCOMPARE(settings.stored(key), QString());
        QCOMPARE(settings.text(key), Settings::defaultOf(key));
    }

    // What the typed getters make of what a file holds, hand-edited or not.
    void typedReads_data()
    {
        // The first column is the body placed under a [tidemark] header; the rest are what each
        // getter must return.
        QTest::addColumn<QByteArray>("tidemark");
        QTest::addColumn<int>("refresh");
        QTest::addColumn<bool>("notify");
        QTest::addColumn<QStringList>("impacts");
        QTest::addColumn<QString>("nextWeekEnergy");
        // With no [tidemark] keys the defaults show through: 60 minutes, notify on, only "High"
        // impacts.
        QTest::newRow("nothing") << QByteArray() << 60 << true << QStringList{"High"}
                                 << Settings::defaultOf(Key::NextWeekEnergy);
        // Key names match whatever their case, blanks around '=' and around values are dropped,
        // double quotes are removed, and list items are trimmed with empty items discarded.
        QTest::newRow("values, case and blanks")
            << QByteArray("refresh_minutes = 15 \r\nNOTIFY=Off\r\nNotify_Impacts= High , Medium,,\r\n"
                          "NEXTWEEK_EEXML=\"https://mirror.invalid/e.xml\"\r\n")
            << 15 << false << QStringList{"High", "Medium"} << "https://mirror.invalid/e.xml";
        // "-" means that nothing is chosen, even with blanks around it: the list is empty and the
        // next-week address is an empty string.
        QTest::newRow("none chosen, this week only")
            << QByteArray("NOTIFY_IMPACTS=-\r\nNEXTWEEK_EEXML= - \r\n") << 60 << true << QStringList{} << "";
        // Refresh values from 1 to 4 are raised to 5, while 5 itself stays.
        QTest::newRow("refresh 1") << QByteArray("REFRESH_MINUTES=1\r\n") << 5 << true << QStringList{"High"}
                                   << Settings::defaultOf(Key::NextWeekEnergy);
        QTest::newRow("refresh 4") << QByteArray("REFRESH_MINUTES=4\r\n") << 5 << true << QStringList{"High"}
                                   << Settings::defaultOf(Key::NextWeekEnergy);
        QTest::newRow("refresh 5") << QByteArray("REFRESH_MINUTES=5\r\n") << 5 << true << QStringList{"High"}
                                   << Settings::defaultOf(Key::NextWeekEnergy);
        // Zero is kept as is rather than raised to 5.
        QTest::newRow("refresh off") << QByteArray("REFRESH_MINUTES=0\r\n") << 0 << true
                                     << QStringList{"High"} << Settings::defaultOf(Key::NextWeekEnergy);
        // 10081 is one more than the 10080 minutes of a week, so it falls back to 60; an unknown
        // flag word falls back to the flag's default.
        QTest::newRow("refresh past a week, no number, no flag")
            << QByteArray("REFRESH_MINUTES=10081\r\nNOTIFY=maybe\r\n") << 60 << true << QStringList{"High"}
            << Settings::defaultOf(Key::NextWeekEnergy);
        // Empty values read as defaults, for numbers, flags and lists alike.
        QTest::newRow("empty values")
            << QByteArray("REFRESH_MINUTES=\r\nNOTIFY=\r\nNOTIFY_IMPACTS=\r\n") << 60 << true
            << QStringList{"High"} << Settings::defaultOf(Key::NextWeekEnergy);
        // "No" in capitals still reads as false, so flag words are compared without regard to
        // case.
        QTest::newRow("refresh far out of range, flag in capitals")
            << QByteArray("REFRESH_MINUTES=100000\r\nNOTIFY=No\r\n") << 60 << false << QStringList{"High"}
            << Settings::defaultOf(Key::NextWeekEnergy);
        QTest::newRow("refresh not a number")
            << QByteArray("REFRESH_MINUTES=ten\r\n") << 60 << true << QStringList{"High"}
            << Settings::defaultOf(Key::NextWeekEnergy);
    }
    void typedReads()
    {
        QFETCH(QByteArray, tidemark);
        QFETCH(int, refresh);
        QFETCH(bool, notify);
        QFETCH(QStringList, impacts);
        QFETCH(QString, nextWeekEnergy);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        // The section header is written in lower case, so section names also match whatever their
        // case; GMT under [QEV] is read by gmt() in every row.
        QVERIFY(writeAll(path, "[QEV]\r\nGMT=3\r\n[tidemark]\r\n" + tidemark));
        const Settings settings(path);
        QCOMPARE(settings.refreshMinutes(), refresh);
        QCOMPARE(settings.flag(Key::Notify), notify);
        QCOMPARE(settings.list(Key::NotifyImpacts), impacts);
        // nextWeekFeedAddress(1) is checked against whatever NEXTWEEK_EEXML holds in each row.
        QCOMPARE(settings.nextWeekFeedAddress(1), nextWeekEnergy);
        QCOMPARE(settings.gmt(), QStringLiteral("3"));
    }

    // At the start, a [QEV] address an earlier version wrote as its default
    // gets today's default; the user's own addresses stay, even another
    // type's retired default.
    void retiredDefaultsReplacedAtStart()
    {
        // If this build's own default already equals the retired address, a replacement could not
        // be told apart from no change.
        if (defaultFeedAddress(0) == QString::fromLatin1(retired("forex")))
            QSKIP("this build's default is the retired address itself");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        // FFXML and CCXML both hold the retired forex address, MMXML the retired metals one and
        // EEXML a user's own address; a GMT row is also present.
        QVERIFY(writeAll(path, "[QEV]\r\nFFXML=" + retired("forex") +
                                   "\r\nEEXML=https://mine.invalid/e.xml\r\n"
                                   "MMXML=" +
                                   retired("metals") + "\r\nCCXML=" + retired("forex") + "\r\nGMT=3\r\n"));
        Settings settings(path);
        // Before completeAtStart the file's values are read back unchanged.
        QCOMPARE(settings.feedAddress(0), QString::fromLatin1(retired("forex")));
        settings.completeAtStart();
        // Index 0 and index 2 each held their own type's retired default and are replaced, while
        // index 3 keeps the forex address because it is not its own type's default.
        QCOMPARE(settings.feedAddress(0), defaultFeedAddress(0));
        QCOMPARE(settings.feedAddress(1), QStringLiteral("https://mine.invalid/e.xml"));
        QCOMPARE(settings.feedAddress(2), defaultFeedAddress(2));
        QCOMPARE(settings.feedAddress(3), QString::fromLatin1(retired("forex")));
        QCOMPARE(settings.feedAddress(4), QString());
        // A zone row was chosen: no named zone is added.
        QVERIFY(!settings.contains(Key::Zone));
        // inifile reads the file on its own, showing that the replacement was written to disk and
        // not only held in memory.
        QCOMPARE(inifile::readValue(path, QStringLiteral("QEV"), QStringLiteral("MMXML")),
                 defaultFeedAddress(2));
    }

    // changed() names each key whose value a write changed, and only those.
    void changedOnlyOnARealChange()
    {
        // The file does not exist yet; the first write has to create it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        Settings settings(path);
        QSignalSpy spy(&settings, &Settings::changed);

        // The first write of a new value succeeds and emits changed() exactly once, for that key.
        QVERIFY(settings.setNumber(Key::RefreshMinutes, 30));
        QCOMPARE(keysOf(spy), QList<Key>{Key::RefreshMinutes});
        QCOMPARE(settings.refreshMinutes(), 30);

        spy.clear();
        // Writing the same value again, as a number or as text, still reports success, and so does
        // removing an absent key, but none of them emits anything.
        QVERIFY(settings.setNumber(Key::RefreshMinutes, 30));
        QVERIFY(settings.set(Key::RefreshMinutes, QStringLiteral("30")));
        QVERIFY(settings.remove(Key::Zone)); // was not there
        QCOMPARE(keysOf(spy), QList<Key>{});

        // In a batch only the keys whose value differs are emitted, in the order they were given:
        // RefreshMinutes is already 30 and is left out.
        QVERIFY(settings.set({{Key::Gmt, QStringLiteral("5")},
                              {Key::Zone, QStringLiteral("Asia/Tokyo")},
                              {Key::RefreshMinutes, QStringLiteral("30")},
                              {Key::NotifySound, QStringLiteral("0")}}));
        QCOMPARE(keysOf(spy), (QList<Key>{Key::Gmt, Key::Zone, Key::NotifySound}));
        QCOMPARE(settings.text(Key::Zone), QStringLiteral("Asia/Tokyo"));
        QVERIFY(!settings.flag(Key::NotifySound));

        spy.clear();
        QVERIFY(settings.remove(Key::Zone));
        QCOMPARE(keysOf(spy), QList<Key>{Key::Zone});
        QVERIFY(!settings.contains(Key::Zone));
    }

    // A write that fails keeps the value, says nothing and gives the reason;
    // the file stays byte for byte.
    void failedWriteKeepsTheValue()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        const QByteArray before = "[Tidemark]\r\nREFRESH_MINUTES=30\r\n";
        QVERIFY(writeAll(path, before));
        Settings settings(path);
        QSignalSpy spy(&settings, &Settings::changed);
        {
            // Any write that would make a file longer than 8 bytes fails with EFBIG, which the
            // 32-byte file cannot avoid; the old limit comes back when the block ends.
            test::FileSizeLimit limit(8);
            QVERIFY(limit.isSet());
            const FileWriteResult written = settings.setNumber(Key::RefreshMinutes, 45);
            QVERIFY(!written);
            // The failure reason has to name the file it could not write.
            QVERIFY2(written.reason.contains(path), qPrintable(written.reason));
        }
        // A value the file cannot hold is refused before any write.
        const FileWriteResult refused = settings.set(Key::NotifyImpacts, QStringLiteral("High\r\nNOTIFY=0"));
        QVERIFY(!refused);
        QVERIFY2(refused.reason.contains(QStringLiteral("line break")), qPrintable(refused.reason));
        // After both failures the values in memory are unchanged, no changed() was emitted, the
        // file keeps its old bytes, and no other file, hidden ones included, is left in the
        // folder.
        QCOMPARE(settings.refreshMinutes(), 30);
        QCOMPARE(settings.list(Key::NotifyImpacts), QStringList{"High"});
        QCOMPARE(spy.size(), 0);
        QCOMPARE(readAll(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"s.ini"});
    }

    // A settings path that cannot be read at the start (here a folder) is
    // never written in that run; the run has the defaults.
    void unreadableFileNeverWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        // A folder takes the place of the settings file, so reading it at construction fails.
        QVERIFY(QDir().mkpath(path));
        Settings settings(path);
        QVERIFY2(settings.readProblem().contains(QStringLiteral("a folder, not a regular file")),
                 qPrintable(settings.readProblem()));
        QSignalSpy spy(&settings, &Settings::changed);
        settings.completeAtStart();
        QCOMPARE(settings.feedAddress(0), defaultFeedAddress(0));
        // With nothing read, completeAtStart and the getters give the defaults, including the
        // default gmt string.
        QCOMPARE(settings.gmt(), QStringLiteral("26"));
        // The write is refused with readProblem() itself as the reason, so the value stays at its
        // default, nothing is emitted and the folder stays a folder.
        const FileWriteResult written = settings.set(Key::Gmt, QStringLiteral("3"));
        QVERIFY(!written);
        QCOMPARE(written.reason, settings.readProblem());
        QCOMPARE(settings.gmt(), QStringLiteral("26"));
        QCOMPARE(spy.size(), 0);
        QVERIFY(QFileInfo(path).isDir());
    }

    // The program's own writes are read back; an edit by hand while it runs
    // counts from the next start.
    void readAtStartAndAfterOwnWrites()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        QVERIFY(writeAll(path, "[QEV]\r\nGMT=5\r\n"));
        Settings settings(path);
        // The file is changed behind the object's back; gmt() still returns what was read at
        // construction.
        QVERIFY(writeAll(path, "[QEV]\r\nGMT=7\r\n"));
        QCOMPARE(settings.gmt(), QStringLiteral("5"));
        QSignalSpy spy(&settings, &Settings::changed);
        // The program's own write re-reads the file, so the outside edit of GMT is picked up and
        // emitted before the key that was actually written.
        QVERIFY(settings.setNumber(Key::RefreshMinutes, 20));
        QCOMPARE(settings.gmt(), QStringLiteral("7"));
        QCOMPARE(keysOf(spy), (QList<Key>{Key::Gmt, Key::RefreshMinutes}));
        // A new Settings on the same path reads the edited value at construction.
        QCOMPARE(Settings(path).gmt(), QStringLiteral("7"));
    }

    // The same writes give the same bytes as the profile writer alone:
    // comments, case, quotes and line ends of the lines not written stay.
    void bytesAsTheProfileWriterGives()
    {
        // Two copies of the same bytes: Settings edits one and inifile edits the other with the
        // same writes, and the two must end identical.
        QTemporaryDir dir;
        const QString ours = dir.filePath(QStringLiteral("ours.ini"));
        const QString plain = dir.filePath(QStringLiteral("plain.ini"));
        // The start has a BOM, a comment containing a byte above 127, lower- and upper-case
        // section names, an indented, quoted key with blanks around it, and LF, CR LF and bare CR
        // line ends.
        const QByteArray start =
            "\xEF\xBB\xBF; notes \xE9\r\n[qev]\r\n  ffxml = \"http://example.test/feed\"  \r\n"
            "gmt=5\n\n[Other]\nx = 1\r\n[TIDEMARK]\rnotify_sound=0\r";
        QVERIFY(writeAll(ours, start));
        QVERIFY(writeAll(plain, start));
        Settings settings(ours);
        const QString qev = QStringLiteral("QEV");
        const QString tidemark = QStringLiteral("Tidemark");

        QVERIFY(settings.set(Key::Gmt, QStringLiteral("7")));
        QVERIFY(inifile::writeValues(plain, qev, {{QStringLiteral("GMT"), QStringLiteral("7")}}));
        // Both keys live in [QEV], so inifile takes them in a single call.
        QVERIFY(settings.set({{Key::EnergyAddress, QStringLiteral("https://e.invalid/e.xml?a=1&b=2")},
                              {Key::ForexAddress, QStringLiteral("http://f.invalid/f")}}));
        QVERIFY(inifile::writeValues(
            plain, qev,
            {{QStringLiteral("EEXML"), QStringLiteral("https://e.invalid/e.xml?a=1&b=2")},
             {QStringLiteral("FFXML"), QStringLiteral("http://f.invalid/f")}}));
        QVERIFY(settings.setFlag(Key::NotifySound, true));
        QVERIFY(
            inifile::writeValues(plain, tidemark, {{QStringLiteral("NOTIFY_SOUND"), QStringLiteral("1")}}));
        // An empty choice for a list whose default is not empty is stored as "-".
        QVERIFY(settings.setList(Key::NotifyImpacts, {}));
        QVERIFY(
            inifile::writeValues(plain, tidemark, {{QStringLiteral("NOTIFY_IMPACTS"), QStringLiteral("-")}}));
        // Items are trimmed and empty ones dropped before joining, so " Low", "" and "Holiday" are
        // stored as "Low,Holiday".
        QVERIFY(settings.setList(Key::HiddenImpacts,
                                 {QStringLiteral(" Low"), QString(), QStringLiteral("Holiday")}));
        QVERIFY(inifile::writeValues(plain, tidemark,
                                     {{QStringLiteral("HIDDEN_IMPACTS"), QStringLiteral("Low,Holiday")}}));
        // The two keys live in different sections, so inifile needs one call for each.
        QVERIFY(
            settings.set({{Key::Zone, QStringLiteral("Europe/Berlin")}, {Key::Gmt, QStringLiteral("8")}}));
        QVERIFY(inifile::writeValues(plain, tidemark,
                                     {{QStringLiteral("ZONE"), QStringLiteral("Europe/Berlin")}}));
        QVERIFY(inifile::writeValues(plain, qev, {{QStringLiteral("GMT"), QStringLiteral("8")}}));
        // Removing a key deletes only its own line, including the bare CR that ended it.
        QVERIFY(settings.remove(Key::NotifySound));
        QVERIFY(inifile::removeValues(plain, tidemark, {QStringLiteral("NOTIFY_SOUND")}));

        QCOMPARE(readAll(ours), readAll(plain));
        // An existing key keeps its spelling and indent up to '=', and only its value is replaced,
        // without quotes or trailing blanks; a new key goes after the section's last line with CR
        // LF; the lines not written keep their own line ends.
        QCOMPARE(readAll(ours),
                 QByteArray(
                     "\xEF\xBB\xBF; notes \xE9\r\n[qev]\r\n  ffxml =http://f.invalid/f\r\n"
                     "gmt=8\nEEXML=https://e.invalid/e.xml?a=1&b=2\r\n\n[Other]\nx = 1\r\n"
                     "[TIDEMARK]\rNOTIFY_IMPACTS=-\r\nHIDDEN_IMPACTS=Low,Holiday\r\nZONE=Europe/Berlin\r\n"));
    }

    void writesKeepTheOtherSectionsAndRemoveTakesOnlyItsLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        // The file has no [Tidemark] section, so the first write appends its header at the end
        // with CR LF.
        QVERIFY(writeAll(path, "; mine\r\n[QEV]\r\nGMT=3\r\n"));
        Settings settings(path);
        QVERIFY(settings.setNumber(Key::RefreshMinutes, 30));
        QVERIFY(settings.setFlag(Key::Notify, false));
        QVERIFY(settings.setList(Key::NotifyImpacts, {}));
        // A blank item is dropped, leaving only "Low".
        QVERIFY(settings.setList(Key::HiddenImpacts, {QStringLiteral("Low"), QStringLiteral(" ")}));
        QCOMPARE(readAll(path), QByteArray("; mine\r\n[QEV]\r\nGMT=3\r\n[Tidemark]\r\nREFRESH_MINUTES=30\r\n"
                                           "NOTIFY=0\r\nNOTIFY_IMPACTS=-\r\nHIDDEN_IMPACTS=Low\r\n"));
        // A list whose default is empty is stored empty when nothing is chosen.
        QVERIFY(settings.setList(Key::HiddenImpacts, {}));
        QCOMPARE(settings.list(Key::HiddenImpacts), QStringList());
        QVERIFY(settings.contains(Key::Notify));
        // Removing the key drops its line, after which flag() falls back to the default, true.
        QVERIFY(settings.remove(Key::Notify));
        QVERIFY(!settings.contains(Key::Notify));
        QVERIFY(settings.flag(Key::Notify));
        QCOMPARE(readAll(path), QByteArray("; mine\r\n[QEV]\r\nGMT=3\r\n[Tidemark]\r\nREFRESH_MINUTES=30\r\n"
                                           "NOTIFY_IMPACTS=-\r\nHIDDEN_IMPACTS=\r\n"));
    }

    void aWriteWhereNoFolderCanBeMadeSaysWhy()
    {
        QTemporaryDir dir;
        // A folder that runs through a regular file cannot be made, even by root.
        QVERIFY(writeAll(dir.filePath(QStringLiteral("plain")), "x"));
        // The parent folder cannot be created because "plain" is a regular file, so every write to
        // this path has to fail.
        Settings settings(dir.filePath(QStringLiteral("plain/s.ini")));
        const FileWriteResult written = settings.setNumber(Key::RefreshMinutes, 5);
        QVERIFY(!written);
        // The reason names the part of the path that blocked the folder.
        QVERIFY2(written.reason.contains(QStringLiteral("plain")), qPrintable(written.reason));
        // The value in memory is still the default of 60.
        QCOMPARE(settings.number(Key::RefreshMinutes, 0, 100), 60);
    }
};

// Runs the tests with a QCoreApplication, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
