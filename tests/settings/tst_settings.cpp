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
    static const QHash<QByteArray, int> rows = {{"forex", 0}, {"energy", 1}, {"metals", 2}, {"crypto", 3}};
    return QByteArray(build::feedUrls[rows.value(type)]);
}

QByteArray defaultsFile()
{
    return "[QEV]\r\nFFXML=" + feed("forex") + "\r\nEEXML=" + feed("energy") + "\r\nMMXML=" + feed("metals") +
           "\r\nCCXML=" + feed("crypto") + "\r\nGMT=26\r\n[Tidemark]\r\nZONE=local\r\n";
}

QByteArray retired(const char *type)
{
    return QByteArray("https://feeds.tidemark.invalid/quarry/tallybook/index.php?t=") + type;
}

void resetSettings()
{
    appSettings() = AppSettings();
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { resetSettings(); }

    void defaultsCreatedInOrder()
    {
        test::TempProgramFolder program;
        loadAppSettings();
        const AppSettings &s = appSettings();
        QCOMPARE(s.IniPath, program.settingsPath());
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")), defaultsFile());
        QCOMPARE(s.FFXML, QString::fromLatin1(feed("forex")));
        QCOMPARE(s.CCXML, QString::fromLatin1(feed("crypto")));
        QCOMPARE(s.GMT, QStringLiteral("26"));
        QCOMPARE(feedAddressFor(s, 2), QString::fromLatin1(feed("metals")));
        QCOMPARE(feedAddressFor(s, 4), QString());
        QCOMPARE(defaultFeedAddress(-1), QString());
        // A second start changes nothing.
        loadAppSettings();
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")), defaultsFile());
    }

    // The defaults of earlier versions pointed under .invalid, where nothing
    // ever answers: such a stored address is rewritten with today's default,
    // while the user's own addresses (also one under .invalid) stay.
    void retiredDefaultsRewritten()
    {
        test::TempProgramFolder program;
        program.writeFile(QStringLiteral("tidemark-events.ini"),
                          "[QEV]\r\nFFXML=" + retired("forex") +
                              "\r\nEEXML=https://mine.invalid/e.xml\r\nMMXML=" + retired("metals") +
                              "\r\nCCXML=" + retired("forex") + "\r\nGMT=3\r\n");
        loadAppSettings();
        const AppSettings &s = appSettings();
        if (s.FFXML == QString::fromLatin1(retired("forex")))
            QSKIP("this build's default is the retired address itself");
        QCOMPARE(s.FFXML, QString::fromLatin1(feed("forex")));
        QCOMPARE(s.EEXML, QStringLiteral("https://mine.invalid/e.xml"));
        QCOMPARE(s.MMXML, QString::fromLatin1(feed("metals")));
        // Another type's retired default is a choice the user made.
        QCOMPARE(s.CCXML, QString::fromLatin1(retired("forex")));
        QCOMPARE(inifile::readValue(program.settingsPath(), QStringLiteral("QEV"), QStringLiteral("MMXML")),
                 QString::fromLatin1(feed("metals")));
    }

    // Saved values are kept, empty ones get their default, and every line
    // that is not rewritten stays byte for byte (line ends and all).
    void existingFileKept()
    {
        test::TempProgramFolder program;
        program.writeFile(
            QStringLiteral("tidemark-events.ini"),
            "; notes \xE9\r\n[Other]\nx = 1\n\n[qev]\r\n  ffxml = \"http://example.test/feed\"  \r\n"
            "CCXML=\r\ngmt=5\r\n\r\n[Tail]\rlast");
        loadAppSettings();
        const AppSettings &s = appSettings();
        QCOMPARE(s.FFXML, QStringLiteral("http://example.test/feed"));
        QCOMPARE(s.CCXML, QString::fromLatin1(feed("crypto")));
        QCOMPARE(s.GMT, QStringLiteral("5"));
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
        loadAppSettings();
        QCOMPARE(appSettings().GMT, gmt);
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
        loadAppSettings();
        QCOMPARE(appSettings().FFXML, QStringLiteral("http://example.test/feed"));
        QCOMPARE(appSettings().GMT, QStringLiteral("5"));
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")),
                 bom + "[QEV]\r\nFFXML=http://example.test/feed\r\nGMT=5\r\nEEXML=" + feed("energy") +
                     "\r\nMMXML=" + feed("metals") + "\r\nCCXML=" + feed("crypto") + "\r\n");

        // A file holding nothing but the mark gets its section after it.
        program.writeFile(QStringLiteral("tidemark-events.ini"), bom);
        QVERIFY(writeIniValue(QStringLiteral("QEV"), QStringLiteral("GMT"), QStringLiteral("3"),
                              program.settingsPath()));
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")), bom + "[QEV]\r\nGMT=3\r\n");
        QCOMPARE(inifile::withoutKeys(bom + "[QEV]\r\nGMT=3\r\nX=1\r\n", QStringLiteral("QEV"), {"GMT"}),
                 bom + "[QEV]\r\nX=1\r\n");
    }

    void readingRules_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("found");
        QTest::newRow("blanks") << QByteArray("[QEV]\nGMT= \t 7 \t\n") << "7" << true;
        QTest::newRow("double quotes") << QByteArray("[QEV]\nGMT=  \" 7 \"  \n") << " 7 " << true;
        QTest::newRow("single quotes") << QByteArray("[QEV]\nGMT='7'\n") << "7" << true;
        QTest::newRow("one quote only") << QByteArray("[QEV]\nGMT=\"7\n") << "\"7" << true;
        QTest::newRow("mixed quotes") << QByteArray("[QEV]\nGMT=\"7'\n") << "\"7'" << true;
        QTest::newRow("empty quotes") << QByteArray("[QEV]\nGMT=\"\"\n") << "" << true;
        QTest::newRow("names without case") << QByteArray("[ qEv ]\r\n gmt =8\r\n") << "8" << true;
        QTest::newRow("equals sign in value") << QByteArray("[QEV]\nGMT=a=b\n") << "a=b" << true;
        QTest::newRow("first section wins") << QByteArray("[QEV]\nGMT=1\n[QEV]\nGMT=2\n") << "1" << true;
        QTest::newRow("first key wins") << QByteArray("[QEV]\nGMT=1\nGMT=2\n") << "1" << true;
        QTest::newRow("comment") << QByteArray("[QEV]\n;GMT=1\n") << "" << false;
        QTest::newRow("other section") << QByteArray("[QEVX]\nGMT=1\n") << "" << false;
        QTest::newRow("before any section") << QByteArray("GMT=1\n[QEV]\n") << "" << false;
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
        bool isThere = !found;
        QCOMPARE(inifile::valueIn(content, QStringLiteral("QEV"), QStringLiteral("GMT"), &isThere), expected);
        QCOMPARE(isThere, found);
    }

    void longValueReadWhole()
    {
        test::TempProgramFolder program;
        const QString value = QStringLiteral("https://example.test/") + QString(279, QLatin1Char('a'));
        QCOMPARE(value.size(), 300);
        QVERIFY(writeIniValue(QStringLiteral("QEV"), QStringLiteral("FFXML"), value, program.settingsPath()));
        loadAppSettings();
        QCOMPARE(appSettings().FFXML, value);
    }

    void severalKeysInOneWrite()
    {
        test::TempProgramFolder program;
        const QString path = program.settingsPath();
        QVERIFY(writeIniValues(
            QStringLiteral("QEV"),
            {{QStringLiteral("FFXML"), QStringLiteral("a")}, {QStringLiteral("EEXML"), QStringLiteral("b")}},
            path));
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")),
                 QByteArray("[QEV]\r\nFFXML=a\r\nEEXML=b\r\n"));
        // A value that would split its line is refused, and the file stays.
        QString error;
        QVERIFY(!writeIniValues(QStringLiteral("QEV"),
                                {{QStringLiteral("FFXML"), QStringLiteral("c")},
                                 {QStringLiteral("EEXML"), QStringLiteral("x\r\nGMT=1")}},
                                path, &error));
        QVERIFY2(error.contains(QStringLiteral("line break")), qPrintable(error));
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")),
                 QByteArray("[QEV]\r\nFFXML=a\r\nEEXML=b\r\n"));
        QCOMPARE(readIniValue(QStringLiteral("qev"), QStringLiteral("eexml"), path), QStringLiteral("b"));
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
            struct stat info = {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
        };
        QVERIFY(writeIniValue(QStringLiteral("QEV"), QStringLiteral("GMT"), QStringLiteral("5"), path));
        const ino_t first = inode();
        QVERIFY(first != 0);
        QVERIFY(writeIniValue(QStringLiteral("QEV"), QStringLiteral("GMT"), QStringLiteral("5"), path));
        QVERIFY(inifile::removeValues(path, QStringLiteral("Tidemark"), {QStringLiteral("ZONE")}));
        QCOMPARE(inode(), first);
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")), QByteArray("[QEV]\r\nGMT=5\r\n"));
        QVERIFY(writeIniValue(QStringLiteral("QEV"), QStringLiteral("GMT"), QStringLiteral("6"), path));
        QVERIFY(inode() != first);
        QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")), QByteArray("[QEV]\r\nGMT=6\r\n"));
    }

    // Program folder not writable (an installed program): the settings live
    // in the per-user data folder, which is created when missing.
    void installedProgramUsesTheDataFolder()
    {
        test::TempProgramFolder program;
        const QString data = program.dataFolder() + QStringLiteral("/deeper/tidemark-events");
        ProgramPaths::setProgramFolderOverride(program.unusablePath(), QStringLiteral("tidemark-events"));
        ProgramPaths::setUserDataFolderOverride(data);
        loadAppSettings();
        QCOMPARE(appSettings().IniPath, data + QStringLiteral("/tidemark-events.ini"));
        QCOMPARE(appSettings().GMT, QStringLiteral("26"));
        QFile f(appSettings().IniPath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), defaultsFile());
    }

    void unwritableLeavesFieldsEmpty()
    {
        test::TempProgramFolder program;
        program.makeUnwritable();
        loadAppSettings();
        const AppSettings &s = appSettings();
        QVERIFY(!s.IniPath.isEmpty());
        QVERIFY(s.FFXML.isEmpty() && s.EEXML.isEmpty() && s.MMXML.isEmpty() && s.CCXML.isEmpty() &&
                s.GMT.isEmpty());
        QVERIFY(!QFileInfo::exists(s.IniPath));
        QString error;
        QVERIFY(!writeIniValue(QStringLiteral("QEV"), QStringLiteral("GMT"), QStringLiteral("3"), s.IniPath,
                               &error));
        QVERIFY2(error.startsWith(QStringLiteral("cannot create the folder ")), qPrintable(error));
        QCOMPARE(zoneRowFromSetting(s.GMT), 0);
    }

    // A settings path that cannot be read (here a folder) is never replaced.
    void unreadableFileIsNotOverwritten()
    {
        test::TempProgramFolder program;
        QVERIFY(QDir().mkpath(program.settingsPath()));
        loadAppSettings();
        // The run goes on with the defaults, and each change says why it was not saved.
        QCOMPARE(appSettings().FFXML, QString::fromLatin1(feed("forex")));
        QCOMPARE(appSettings().GMT, QStringLiteral("26"));
        QVERIFY2(settingsFileProblem().contains(QStringLiteral("a folder, not a regular file")),
                 qPrintable(settingsFileProblem()));
        QString error;
        QVERIFY(!writeIniValue(QStringLiteral("QEV"), QStringLiteral("GMT"), QStringLiteral("3"),
                               program.settingsPath(), &error));
        QCOMPARE(error, settingsFileProblem());
        QVERIFY(QFileInfo(program.settingsPath()).isDir());
    }

    void zoneRow_data()
    {
        QTest::addColumn<QString>("gmt");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty") << "" << 0 << true;
        QTest::newRow("5") << "5" << 5 << true;
        QTest::newRow("blanks and sign") << "  +7" << 7 << true;
        QTest::newRow("leading number") << "26abc" << 26 << true;
        QTest::newRow("fraction rounds half to even, up") << "5.5" << 6 << true;
        QTest::newRow("fraction rounds half to even, down") << "4.5" << 4 << true;
        QTest::newRow("last row") << "31" << 31 << true;
        QTest::newRow("zero") << "0" << 0 << true;
        QTest::newRow("past the last row") << "32" << 26 << false;
        QTest::newRow("minus one") << "-1" << 26 << false;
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
        bool isOk = !ok;
        QCOMPARE(zoneRowFromSetting(gmt, &isOk), row);
        QCOMPARE(isOk, ok);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
