/*
 * Checks start-up settings: loadStartSettings finds or creates tidemark-events.ini, fills missing
 * feed addresses and GMT with build defaults, and rewrites only the lines it must. Settings::set
 * writes keys into [QEV]. The inifile helpers (valueIn, readValue, withoutKeys, removeValues) show
 * the reading and editing rules those paths share. Each test builds a TempProgramFolder first,
 * since every settings path checked comes from it. zoneRowFromSetting turns stored GMT text into a
 * row, falling back to 26 with ok false.
 */
#include "identity/buildconfig.h"
#include "platform/inifile.h"
#include "platform/programpaths.h"
#include "settings/settings.h"
#include "support/tempprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTest>
#include <sys/stat.h>

using namespace tidemark;

namespace {

QByteArray feed(const char *type)
{
    // An unknown type name would get QHash's default value 0, which is the forex row.
    static const QHash<QByteArray, int> rows = {{"forex", 0}, {"energy", 1}, {"metals", 2}, {"crypto", 3}};
    return QByteArray(build::feedUrls[rows.value(type)]);
}

QByteArray defaultsFile()
{
    // These are the exact bytes a fresh start writes: the four feed keys in row order, GMT=26,
    // then ZONE=local under [Tidemark], each line ending in CRLF.
    return "[QEV]\r\nFFXML=" + feed("forex") + "\r\nEEXML=" + feed("energy") + "\r\nMMXML=" + feed("metals") +
           "\r\nCCXML=" + feed("crypto") + "\r\nGMT=26\r\n[Tidemark]\r\nZONE=local\r\n";
}

QByteArray retired(const char *type)
{
    // This builds the old default address for one type, which retiredDefaultsRewritten plants in
    // the file.
    return QByteArray("https://feeds.tidemark.invalid/quarry/tallybook/index.php?t=") + type;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultsCreatedInOrder()
    {
        test::TempProgramFolder program;
        const auto s = loadStartSettings();
        // The file in use is the one in the program folder.
        QCOMPARE(s->file(), program.settingsPath());
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")), defaultsFile());
        QCOMPARE(s->feedAddress(0), QString::fromLatin1(feed("forex")));
        QCOMPARE(s->feedAddress(3), QString::fromLatin1(feed("crypto")));
        QCOMPARE(s->gmt(), QStringLiteral("26"));
        QCOMPARE(s->feedAddress(2), QString::fromLatin1(feed("metals")));
        // Rows outside 0 to 3 give an empty string, from both feedAddress and defaultFeedAddress.
        QCOMPARE(s->feedAddress(4), QString());
        QCOMPARE(s->feedAddress(-1), QString());
        QCOMPARE(defaultFeedAddress(-1), QString());
        // A second start changes nothing.
        loadStartSettings();
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")), defaultsFile());
    }

    // The defaults of earlier versions pointed under .invalid, where nothing
    // ever answers: such a stored address is rewritten with today's default,
    // while the user's own addresses (also one under .invalid) stay.
    void retiredDefaultsRewritten()
    {
        test::TempProgramFolder program;
        // Forex and metals hold their own type's old default, energy holds a user address, and
        // crypto holds forex's old default.
        program.writeFile(QStringLiteral("tidemark-events.ini"),
                          "[QEV]\r\nFFXML=" + retired("forex") +
                              "\r\nEEXML=https://mine.invalid/e.xml\r\nMMXML=" + retired("metals") +
                              "\r\nCCXML=" + retired("forex") + "\r\nGMT=3\r\n");
        const auto s = loadStartSettings();
        // If the build's current default equals the old address, a rewrite cannot be told apart,
        // so the test is skipped.
        if (s->feedAddress(0) == QString::fromLatin1(retired("forex")))
            QSKIP("this build's default is the retired address itself");
        QCOMPARE(s->feedAddress(0), QString::fromLatin1(feed("forex")));
        QCOMPARE(s->feedAddress(1), QStringLiteral("https://mine.invalid/e.xml"));
        QCOMPARE(s->feedAddress(2), QString::fromLatin1(feed("metals")));
        // Another type's retired default is a choice the user made.
        QCOMPARE(s->feedAddress(3), QString::fromLatin1(retired("forex")));
        // The rewrite reaches the file itself, not only the loaded values.
        QCOMPARE(inifile::readValue(program.settingsPath(), QStringLiteral("QEV"), QStringLiteral("MMXML")),
                 QString::fromLatin1(feed("metals")));
    }

    // Saved values are kept, empty ones get their default, and every line
    // that is not rewritten stays byte for byte (line ends and all).
    void existingFileKept()
    {
        test::TempProgramFolder program;
        // The file mixes CRLF, LF and lone CR line ends, names in lower case, blanks and quotes
        // around a value, an empty CCXML and a lone high byte in the comment.
        program.writeFile(
            QStringLiteral("tidemark-events.ini"),
            "; notes \xE9\r\n[Other]\nx = 1\n\n[qev]\r\n  ffxml = \"http://example.test/feed\"  \r\n"
            "CCXML=\r\ngmt=5\r\n\r\n[Tail]\rlast");
        const auto s = loadStartSettings();
        QCOMPARE(s->feedAddress(0), QStringLiteral("http://example.test/feed"));
        QCOMPARE(s->feedAddress(3), QString::fromLatin1(feed("crypto")));
        QCOMPARE(s->gmt(), QStringLiteral("5"));
        // CCXML is filled on its own line. The missing EEXML and MMXML are appended after the
        // section's last key and before its blank line. Everything else stays untouched.
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")),
                 "; notes \xE9\r\n[Other]\nx = 1\n\n[qev]\r\n  ffxml = \"http://example.test/feed\"  \r\n"
                 "CCXML=" +
                     feed("crypto") + "\r\ngmt=5\r\nEEXML=" + feed("energy") + "\r\nMMXML=" + feed("metals") +
                     "\r\n\r\n[Tail]\rlast");
    }

    // A file that holds no zone yet starts in the computer's own; one that
    // holds a row or a named zone keeps it.
    void zoneOfAStoredFile_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("gmt");
        QTest::addColumn<QString>("zone");
        QTest::newRow("GMT alone") << QByteArray("[QEV]\r\nGMT=5\r\n") << "5"
                                   << "";
        QTest::newRow("addresses without a zone")
            << QByteArray("[QEV]\r\nFFXML=http://example.test/f\r\n") << "26"
            << "local";
        QTest::newRow("a named zone without GMT")
            << QByteArray("[QEV]\r\nFFXML=http://example.test/f\r\n[Tidemark]\r\nZONE=Asia/Tokyo\r\n") << "26"
            << "Asia/Tokyo";
        QTest::newRow("empty file") << QByteArray() << "26"
                                    << "local";
    }
    void zoneOfAStoredFile()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, gmt);
        QFETCH(QString, zone);
        test::TempProgramFolder program;
        program.writeFile(QStringLiteral("tidemark-events.ini"), stored);
        QCOMPARE(loadStartSettings()->gmt(), gmt);
        QCOMPARE(
            inifile::readValue(program.settingsPath(), QStringLiteral("Tidemark"), QStringLiteral("ZONE")),
            zone);
    }

    // A file saved by an editor that marks UTF-8: the mark is no part of the
    // first line, and it stays where it is when the file is rewritten.
    void byteOrderMarkKept()
    {
        test::TempProgramFolder program;
        const QByteArray bom("\xEF\xBB\xBF");
        program.writeFile(QStringLiteral("tidemark-events.ini"),
                          bom + "[QEV]\r\nFFXML=http://example.test/feed\r\nGMT=5\r\n");
        const auto s = loadStartSettings();
        QCOMPARE(s->feedAddress(0), QStringLiteral("http://example.test/feed"));
        QCOMPARE(s->gmt(), QStringLiteral("5"));
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")),
                 bom + "[QEV]\r\nFFXML=http://example.test/feed\r\nGMT=5\r\nEEXML=" + feed("energy") +
                     "\r\nMMXML=" + feed("metals") + "\r\nCCXML=" + feed("crypto") + "\r\n");

        // A file holding nothing but the mark gets its section after it.
        program.writeFile(QStringLiteral("tidemark-events.ini"), bom);
        // Settings::set can be used directly on a path, without loadStartSettings.
        QVERIFY(Settings(program.settingsPath()).set(Settings::Key::Gmt, QStringLiteral("3")));
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")), bom + "[QEV]\r\nGMT=3\r\n");
        // withoutKeys works on bytes in memory and keeps the mark ahead of the section.
        QCOMPARE(inifile::withoutKeys(bom + "[QEV]\r\nGMT=3\r\nX=1\r\n", QStringLiteral("QEV"), {"GMT"}),
                 bom + "[QEV]\r\nX=1\r\n");
    }

    void readingRules_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("found");
        QTest::newRow("blanks") << QByteArray("[QEV]\nGMT= \t 7 \t\n") << "7" << true;
        // Matching quotes are stripped after blanks are trimmed, and blanks inside the quotes
        // stay.
        QTest::newRow("double quotes") << QByteArray("[QEV]\nGMT=  \" 7 \"  \n") << " 7 " << true;
        QTest::newRow("single quotes") << QByteArray("[QEV]\nGMT='7'\n") << "7" << true;
        // An unmatched or mismatched quote is kept as part of the value.
        QTest::newRow("one quote only") << QByteArray("[QEV]\nGMT=\"7\n") << "\"7" << true;
        QTest::newRow("mixed quotes") << QByteArray("[QEV]\nGMT=\"7'\n") << "\"7'" << true;
        QTest::newRow("empty quotes") << QByteArray("[QEV]\nGMT=\"\"\n") << "" << true;
        QTest::newRow("names without case") << QByteArray("[ qEv ]\r\n gmt =8\r\n") << "8" << true;
        QTest::newRow("equals sign in value") << QByteArray("[QEV]\nGMT=a=b\n") << "a=b" << true;
        // Only the first matching section and the first matching key count.
        QTest::newRow("first section wins") << QByteArray("[QEV]\nGMT=1\n[QEV]\nGMT=2\n") << "1" << true;
        QTest::newRow("first key wins") << QByteArray("[QEV]\nGMT=1\nGMT=2\n") << "1" << true;
        QTest::newRow("comment") << QByteArray("[QEV]\n;GMT=1\n") << "" << false;
        QTest::newRow("other section") << QByteArray("[QEVX]\nGMT=1\n") << "" << false;
        QTest::newRow("before any section") << QByteArray("GMT=1\n[QEV]\n") << "" << false;
        // A lone CR ends a line just as LF does.
        QTest::newRow("old Mac line ends") << QByteArray("[QEV]\rA=1\rGMT=3\r") << "3" << true;
        QTest::newRow("no line end at all") << QByteArray("[QEV]\nGMT=4") << "4" << true;
        QTest::newRow("empty value") << QByteArray("[QEV]\nGMT=\n") << "" << true;
        QTest::newRow("empty file") << QByteArray() << "" << false;
        QTest::newRow("UTF-8 value") << QByteArray("[QEV]\nGMT=Caf\xC3\xA9\n") << QStringLiteral(u"Caf\u00E9")
                                     << true;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[QEV]\r\nGMT=9\r\n") << "9" << true;
    }
    void readingRules()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QFETCH(bool, found);
        // isThere starts as the opposite of the expected answer, so the check fails if valueIn
        // never sets it.
        bool isThere = !found;
        QCOMPARE(inifile::valueIn(content, QStringLiteral("QEV"), QStringLiteral("GMT"), &isThere), expected);
        QCOMPARE(isThere, found);
    }

    void longValueReadWhole()
    {
        test::TempProgramFolder program;
        // 21 characters of prefix plus 279 give 300; the whole value must come back.
        const QString value = QStringLiteral("https://example.test/") + QString(279, QLatin1Char('a'));
        QCOMPARE(value.size(), 300);
        QVERIFY(Settings(program.settingsPath()).set(Settings::Key::ForexAddress, value));
        QCOMPARE(loadStartSettings()->feedAddress(0), value);
    }

    void severalKeysInOneWrite()
    {
        test::TempProgramFolder program;
        const QString path = program.settingsPath();
        Settings settings(path);
        QVERIFY(settings.set({{Settings::Key::ForexAddress, QStringLiteral("a")},
                              {Settings::Key::EnergyAddress, QStringLiteral("b")}}));
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")),
                 QByteArray("[QEV]\r\nFFXML=a\r\nEEXML=b\r\n"));
        // A value that would split its line is refused, and the file stays.
        const FileWriteResult refused =
            settings.set({{Settings::Key::ForexAddress, QStringLiteral("c")},
                          {Settings::Key::EnergyAddress, QStringLiteral("x\r\nGMT=1")}});
        QVERIFY(!refused);
        QVERIFY2(refused.reason.contains(QStringLiteral("line break")), qPrintable(refused.reason));
        // The loaded value stays "a", so a refused write changes nothing in memory either.
        QCOMPARE(settings.feedAddress(0), QStringLiteral("a"));
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")),
                 QByteArray("[QEV]\r\nFFXML=a\r\nEEXML=b\r\n"));
        // Section and key names are found regardless of case.
        QCOMPARE(inifile::readValue(path, QStringLiteral("qev"), QStringLiteral("eexml")),
                 QStringLiteral("b"));
        // Nothing is left beside the file.
        QCOMPARE(QDir(program.folder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"tidemark-events.ini"});
    }

    // Writing what the file already holds keeps the very file: no new copy,
    // no wait for the disk; a change still replaces it.
    void unchangedValueKeepsTheFile()
    {
        test::TempProgramFolder program;
        const QString path = program.settingsPath();
        const auto inode = [&path] {
            // A path that cannot be examined gives inode 0, which the first check rejects.
            struct stat info = {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
        };
        Settings settings(path);
        QVERIFY(settings.set(Settings::Key::Gmt, QStringLiteral("5")));
        const ino_t first = inode();
        QVERIFY(first != 0);
        QVERIFY(settings.set(Settings::Key::Gmt, QStringLiteral("5")));
        QVERIFY(inifile::removeValues(path, QStringLiteral("Tidemark"), {QStringLiteral("ZONE")}));
        // Setting the same value and removing an absent ZONE both leave the same inode, so the
        // file was not rewritten.
        QCOMPARE(inode(), first);
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")), QByteArray("[QEV]\r\nGMT=5\r\n"));
        QVERIFY(settings.set(Settings::Key::Gmt, QStringLiteral("6")));
        // A real change gives a new inode: the file is replaced rather than edited in place.
        QVERIFY(inode() != first);
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")), QByteArray("[QEV]\r\nGMT=6\r\n"));
    }

    // Program folder not writable (an installed program): the settings live
    // in the per-user data folder, which is created when missing.
    void installedProgramUsesTheDataFolder()
    {
        test::TempProgramFolder program;
        // The data folder lies two levels below a folder that already exists, so the start must
        // create both levels.
        const QString data = program.dataFolder() + QStringLiteral("/deeper/tidemark-events");
        ProgramPaths::setProgramFolderOverride(program.unusablePath(), QStringLiteral("tidemark-events"));
        ProgramPaths::setUserDataFolderOverride(data);
        const auto s = loadStartSettings();
        QCOMPARE(s->file(), data + QStringLiteral("/tidemark-events.ini"));
        QCOMPARE(s->gmt(), QStringLiteral("26"));
        QFile f(s->file());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), defaultsFile());
    }

    void unwritableLeavesFieldsEmpty()
    {
        test::TempProgramFolder program;
        program.makeUnwritable();
        const auto s = loadStartSettings();
        QVERIFY(!s->file().isEmpty());
        // When nothing can be created, every field stays empty rather than taking its default.
        QVERIFY(s->feedAddress(0).isEmpty() && s->feedAddress(1).isEmpty() && s->feedAddress(2).isEmpty() &&
                s->feedAddress(3).isEmpty() && s->gmt().isEmpty());
        QVERIFY(!QFileInfo::exists(s->file()));
        const FileWriteResult written = s->set(Settings::Key::Gmt, QStringLiteral("3"));
        QVERIFY(!written);
        // The failed write names the folder it could not create.
        QVERIFY2(written.reason.startsWith(QStringLiteral("cannot create the folder ")),
                 qPrintable(written.reason));
        // The empty GMT gives row 0, as in zoneRow's "empty" case.
        QCOMPARE(zoneRowFromSetting(s->gmt()), 0);
    }

    // A settings path that cannot be read (here a folder) is never replaced.
    void unreadableFileIsNotOverwritten()
    {
        test::TempProgramFolder program;
        // A folder now stands where the settings file belongs.
        QVERIFY(QDir().mkpath(program.settingsPath()));
        const auto s = loadStartSettings();
        // The run goes on with the defaults, and each change says why it was not saved.
        QCOMPARE(s->feedAddress(0), QString::fromLatin1(feed("forex")));
        QCOMPARE(s->gmt(), QStringLiteral("26"));
        QVERIFY2(s->readProblem().contains(QStringLiteral("a folder, not a regular file")),
                 qPrintable(s->readProblem()));
        const FileWriteResult written = s->set(Settings::Key::Gmt, QStringLiteral("3"));
        QVERIFY(!written);
        // Each write refuses with the same text the read reported.
        QCOMPARE(written.reason, s->readProblem());
        QVERIFY(QFileInfo(program.settingsPath()).isDir());
    }

    void zoneRow_data()
    {
        QTest::addColumn<QString>("gmt");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("ok");
        // Empty text is accepted as row 0, while a single blank is refused.
        QTest::newRow("empty") << "" << 0 << true;
        QTest::newRow("5") << "5" << 5 << true;
        QTest::newRow("blanks and sign") << "  +7" << 7 << true;
        // A leading number is used and any text after it is ignored.
        QTest::newRow("leading number") << "26abc" << 26 << true;
        // Halves round to the even row: 5.5 goes to 6 and 4.5 goes to 4.
        QTest::newRow("fraction rounds half to even, up") << "5.5" << 6 << true;
        QTest::newRow("fraction rounds half to even, down") << "4.5" << 4 << true;
        QTest::newRow("last row") << "31" << 31 << true;
        QTest::newRow("zero") << "0" << 0 << true;
        // Rows run from 0 to 31; anything outside gives 26 with ok false.
        QTest::newRow("past the last row") << "32" << 26 << false;
        QTest::newRow("minus one") << "-1" << 26 << false;
        // A number too large to parse also falls back to 26.
        QTest::newRow("huge") << "99999999999999999999999" << 26 << false;
        QTest::newRow("words") << "Beijing" << 26 << false;
        QTest::newRow("a dot") << "." << 26 << false;
        QTest::newRow("blank") << " " << 26 << false;
    }
    void zoneRow()
    {
        QFETCH(QString, gmt);
        QFETCH(int, row);
        QFETCH(bool, ok);
        // isOk starts as the opposite of the expected answer, so the check fails if the flag is
        // never written.
        bool isOk = !ok;
        QCOMPARE(zoneRowFromSetting(gmt, &isOk), row);
        QCOMPARE(isOk, ok);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
