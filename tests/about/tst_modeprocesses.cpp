/*
 * Runs the built program as a separate process from a private temporary folder, one start argument
 * per run, and checks what each mode leaves behind. The two link modes must leave a desktop entry,
 * and the window modes must keep running. No mode may leave a settings file beside the program or
 * a per-user data folder. initTestCase copies the executable in once, and init empties the desktop
 * and applications folders before each test, so any launcher found was made by that test.
 */
#include "../platform/desktopfilecheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tidemark::test;

// The start modes that make a shortcut or open one small window, run as the
// real program from a program folder of its own.
class TestModeProcesses : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_program;

    // These are the two places settings could land if a mode wrote them, and verifyNoSettings
    // checks that neither appears.
    QString settingsFile() const { return m_dir.path() + QStringLiteral("/tidemark-events.ini"); }
    QString userDataFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/tidemark-events");
    }
    void verifyNoSettings()
    {
        QVERIFY2(!QFileInfo::exists(settingsFile()), "a settings file appeared beside the program");
        QVERIFY2(!QFileInfo::exists(userDataFolder()), "a per-user settings folder appeared");
    }
    // Runs the program with the argument to its end.
    int runToEnd(const QString &argument)
    {
        QProcess p;
        p.start(m_program, {argument});
        // A run gets thirty seconds. A hang is killed and returns -1, and a crash returns -2, so
        // neither can pass for the expected exit code 0.
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The copy carries the program's own name, which matches the settings file and desktop
        // entry names checked below.
        m_program = m_dir.path() + QStringLiteral("/tidemark-events");
        QVERIFY(QFile::copy(QStringLiteral(TIDEMARK_PROGRAM), m_program));
        // Adds owner execute permission so the copy can be started.
        QVERIFY(QFile::setPermissions(m_program, QFile::permissions(m_program) | QFileDevice::ExeOwner));
    }
    void init()
    {
        // Relies on XDG_DESKTOP_DIR being set for the test run. Both folders start empty for each
        // test.
        QDir(qEnvironmentVariable("XDG_DESKTOP_DIR")).removeRecursively();
        QDir(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)).removeRecursively();
    }

    void linkdeskLeavesAValidLauncher()
    {
        QCOMPARE(runToEnd(QStringLiteral("/linkdesk")), 0);
        const QString entry =
            qEnvironmentVariable("XDG_DESKTOP_DIR") + QStringLiteral("/tidemark-events.desktop");
        QVERIFY(QFileInfo(entry).isFile());
        QCOMPARE(desktopFileProblems(entry), QString());
        // The Exec value is the copy's full path in quotes, so the launcher starts this very copy.
        QCOMPARE(desktopEntryKeys(entry).value(QStringLiteral("Exec")),
                 QLatin1Char('"') + m_program + QLatin1Char('"'));
        verifyNoSettings();
    }

    void linkMakesTheProductFolderLauncher()
    {
        QCOMPARE(runToEnd(QStringLiteral("/link")), 0);
        const QString entry = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
                              QStringLiteral("/MyCorvane/LedgerLantern/tidemark-events.desktop");
        QVERIFY(QFileInfo(entry).isFile());
        QCOMPARE(desktopFileProblems(entry), QString());
        verifyNoSettings();
    }

    void windowModesKeepRunning_data()
    {
        QTest::addColumn<QString>("argument");
        // Each row starts one window mode; the row name tells which window it opens.
        QTest::newRow("credits") << "/matz";
        QTest::newRow("about") << "/about";
    }
    void windowModesKeepRunning()
    {
        QFETCH(QString, argument);
        QProcess p;
        p.start(m_program, {argument});
        QVERIFY(p.waitForStarted());
        // A window keeps the program running; a job would have ended by now.
        QVERIFY(!p.waitForFinished(1500));
        QCOMPARE(p.state(), QProcess::Running);
        verifyNoSettings();

        // A second start while it runs ends at once and does nothing.
        QCOMPARE(runToEnd(QStringLiteral("/linkdesk")), 0);
        // The second start exited with 0 yet made no entry, which shows that it did nothing.
        QVERIFY(!QFileInfo::exists(qEnvironmentVariable("XDG_DESKTOP_DIR") +
                                   QStringLiteral("/tidemark-events.desktop")));

        // The window mode is ended by force; the settings check after it shows that even this end
        // writes nothing.
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        verifyNoSettings();
    }
};

QTEST_GUILESS_MAIN(TestModeProcesses)
#include "tst_modeprocesses.moc"
