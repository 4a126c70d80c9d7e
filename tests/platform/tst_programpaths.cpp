// Where the program keeps its files: the program folder only when nobody but
// this user can change it, chosen once for the run.
#include "platform/programpaths.h"
#include "support/tempprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace tidemark;

namespace {
bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}
} // namespace

class TestProgramPaths : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writableProgramFolderHoldsSettings()
    {
        test::TempProgramFolder program(QStringLiteral("Calendar"));
        QCOMPARE(ProgramPaths::writableFolder(), program.folder());
        QCOMPARE(ProgramPaths::settingsPath(), program.folder() + QStringLiteral("/Calendar.ini"));
        QCOMPARE(ProgramPaths::settingsNotice(), QString());
    }

    void unwritableProgramFolderFallsBackToUserData()
    {
        test::TempProgramFolder program;
        ProgramPaths::setProgramFolderOverride(program.unusablePath(), QStringLiteral("tidemark-events"));
        QVERIFY(!ProgramPaths::isWritableFolder(ProgramPaths::programFolder()));
        QCOMPARE(ProgramPaths::writableFolder(), program.dataFolder());
    }

    void trailingSeparatorIsDropped()
    {
        test::TempProgramFolder program;
        ProgramPaths::setProgramFolderOverride(program.folder() + QStringLiteral("/"), QStringLiteral("x"));
        QCOMPARE(ProgramPaths::programFolder(), program.folder());
    }

    // Another user who may write the program folder could choose which of
    // this user's files get replaced: such a folder is passed over, and a
    // settings file found there is named on the status bar.
    void programFolderRule_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("withSettings");
        QTest::addColumn<bool>("used");
        QTest::addColumn<QString>("why"); // named when a settings file is passed over

        QTest::newRow("own, 0755") << "0755" << true << true << "";
        QTest::newRow("own, 0700") << "0700" << true << true << "";
        QTest::newRow("group may write") << "0775" << true << false << "can be written by its group";
        QTest::newRow("others may write") << "0757" << true << false << "can be written by other users";
        QTest::newRow("sticky, anyone may write") << "1777" << true << false << "can be written by its group";
        QTest::newRow("group may write, no settings file") << "0775" << false << false << "";
        QTest::newRow("a link to an own folder") << "link" << true << false << "is a link";
        QTest::newRow("cannot be written") << "0555" << true << false << "cannot be written";
    }
    void programFolderRule()
    {
        QFETCH(QString, kind);
        QFETCH(bool, withSettings);
        QFETCH(bool, used);
        QFETCH(QString, why);
        if (kind == QLatin1String("0555") && ::geteuid() == 0)
            QSKIP("root writes into any folder");
        test::TempProgramFolder program;
        if (withSettings)
            program.writeFile(QStringLiteral("tidemark-events.ini"), "[QEV]\nGMT=26\n");
        QString folder = program.folder();
        if (kind == QLatin1String("link")) {
            folder = QFileInfo(program.folder()).path() + QStringLiteral("/link");
            QVERIFY(QFile::link(program.folder(), folder));
            ProgramPaths::setProgramFolderOverride(folder, QStringLiteral("tidemark-events"));
        } else {
            QVERIFY(setMode(folder, mode_t(kind.toUInt(nullptr, 8))));
        }

        const QString chosen = used ? folder : program.dataFolder();
        QCOMPARE(ProgramPaths::writableFolder(), chosen);
        QCOMPARE(ProgramPaths::settingsPath(), chosen + QStringLiteral("/tidemark-events.ini"));
        const QString notice = ProgramPaths::settingsNotice();
        if (why.isEmpty()) {
            QCOMPARE(notice, QString());
        } else {
            QVERIFY2(notice.startsWith(QStringLiteral("Settings are kept in ") + program.dataFolder() + ':'),
                     qPrintable(notice));
            QVERIFY2(notice.contains(folder + QLatin1Char(' ') + why), qPrintable(notice));
            QVERIFY2(notice.endsWith(QStringLiteral("tidemark-events.ini there is not used")),
                     qPrintable(notice));
        }
        setMode(program.folder(), 0700); // lets the temporary folder go
    }

    void folderOfAnotherUserIsPassedOver()
    {
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        test::TempProgramFolder program;
        program.writeFile(QStringLiteral("tidemark-events.ini"), "[QEV]\nGMT=26\n");
        QVERIFY(::chown(QFile::encodeName(program.folder()).constData(), 65534, 65534) == 0);
        QCOMPARE(ProgramPaths::writableFolder(), program.dataFolder());
        QVERIFY2(ProgramPaths::settingsNotice().contains(program.folder() +
                                                         QStringLiteral(" belongs to another user")),
                 qPrintable(ProgramPaths::settingsNotice()));
    }

    // A folder that stops being usable while the program runs (a read-only
    // remount, no inodes left) does not send settings and copies elsewhere,
    // where other addresses and another zone would be read.
    void choiceIsKeptForTheRun()
    {
        test::TempProgramFolder program;
        QCOMPARE(ProgramPaths::writableFolder(), program.folder());
        const QString settings = ProgramPaths::settingsPath();
        // Whoever runs this, root included, can create nothing there now.
        const QString aside = program.folder() + QStringLiteral("-aside");
        QVERIFY(QDir().rename(program.folder(), aside));
        QFile blocker(program.folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!ProgramPaths::isWritableFolder(program.folder()));

        QCOMPARE(ProgramPaths::writableFolder(), program.folder());
        QCOMPARE(ProgramPaths::settingsPath(), settings);
    }
};

QTEST_GUILESS_MAIN(TestProgramPaths)
#include "tst_programpaths.moc"
