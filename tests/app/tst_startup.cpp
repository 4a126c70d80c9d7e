// The program as a whole process: settings created, one copy per executable
// and user, start modes without a display, an older copy closed by a newer one.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Feed addresses on the loopback where nothing answers, so a started copy
// asks no server outside this machine. The zone is left out: a normal start
// adds it, which shows that one ran.
QByteArray loopbackSettings()
{
    QByteArray ini = "[QEV]\r\n";
    for (const char *key : {"FFXML", "EEXML", "MMXML", "CCXML"})
        ini += QByteArray(key) + "=http://127.0.0.1:9/feed\r\n";
    return ini;
}

bool normalStartRanIn(const QString &folder)
{
    QFile f(folder + QStringLiteral("/tidemark-events.ini"));
    return f.open(QIODevice::ReadOnly) && f.readAll().contains("GMT=");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A copy of the program in folder, runnable by every user, with settings that
// keep it on the loopback.
QString programCopyIn(const QString &folder)
{
    const QString copy = folder + QStringLiteral("/tidemark-events");
    if (!QFile::copy(QStringLiteral(TIDEMARK_PROGRAM), copy) ||
        !QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner |
                                         QFileDevice::ReadOther | QFileDevice::ExeOther |
                                         QFileDevice::ReadGroup | QFileDevice::ExeGroup) ||
        !writeFile(folder + QStringLiteral("/tidemark-events.ini"), loopbackSettings()))
        return QString();
    return copy;
}

void stop(QProcess &p)
{
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_program;
    QString settingsFile() const { return m_dir.path() + QStringLiteral("/tidemark-events.ini"); }

private Q_SLOTS:
    void initTestCase()
    {
        m_program = m_dir.path() + QStringLiteral("/tidemark-events");
        QVERIFY(QFile::copy(QStringLiteral(TIDEMARK_PROGRAM), m_program));
        QVERIFY(QFile::setPermissions(m_program, QFile::permissions(m_program) | QFileDevice::ExeOwner));
    }

    void normalStartCreatesSettingsAndHoldsTheOnlyCopy()
    {
        QProcess first;
        first.start(m_program, {});
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(settingsFile()), 15000);

        // The five keys, in order, in section QEV, with the defaults.
        QByteArray ini;
        QTRY_VERIFY_WITH_TIMEOUT((ini =
                                      [&] {
                                          QFile f(settingsFile());
                                          return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                                      }())
                                     .contains("ZONE="),
                                 15000);
        const QList<QByteArray> lines = ini.trimmed().split('\n');
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines.at(0).trimmed(), QByteArray("[QEV]"));
        const QByteArray keys[] = {"FFXML=", "EEXML=", "MMXML=", "CCXML=", "GMT="};
        for (int i = 0; i < 5; ++i)
            QVERIFY2(lines.at(i + 1).startsWith(keys[i]), lines.at(i + 1).constData());
        QCOMPARE(lines.at(5).trimmed(), QByteArray("GMT=26"));
        // A first start shows the computer's own clock; older builds read row 26.
        QCOMPARE(lines.at(6).trimmed(), QByteArray("[Tidemark]"));
        QCOMPARE(lines.at(7).trimmed(), QByteArray("ZONE=local"));
        QVERIFY(lines.at(1).contains("ff_calendar_thisweek.xml"));

        // A second start, whatever its command line, ends at once and
        // silently while the first runs.
        for (const QStringList &args : {QStringList{}, QStringList{QStringLiteral("/about")}}) {
            QProcess second;
            second.start(m_program, args);
            QVERIFY(second.waitForFinished(10000));
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
        }
        QCOMPARE(first.state(), QProcess::Running);
        stop(first);
    }

    // A copy run from its own folder has no theme icon: the launcher it
    // writes names a picture file beside it, and that file is there.
    void desktopLauncherOfAPortableCopyHasItsIcon()
    {
        const QString desktop = qEnvironmentVariable("XDG_DESKTOP_DIR");
        QVERIFY(!desktop.isEmpty());
        const QString entry = desktop + QStringLiteral("/tidemark-events.desktop");
        QFile::remove(entry);
        QProcess link;
        link.start(m_program, {QStringLiteral("/linkdesk")});
        QVERIFY(link.waitForFinished(15000));
        QCOMPARE(link.exitCode(), 0);

        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString icon;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("Icon="))
                icon = QString::fromUtf8(line.mid(5));
        }
        QCOMPARE(icon, m_dir.path() + QStringLiteral("/tidemark-events.png"));
        QFile picture(icon);
        QVERIFY(picture.open(QIODevice::ReadOnly));
        QVERIFY(picture.readAll().startsWith("\x89PNG\r\n\x1a\n"));
    }

    void copyAtAnotherPathMayRunBesideIt()
    {
        QTemporaryDir other;
        const QString copy = other.path() + QStringLiteral("/tidemark-events");
        QVERIFY(QFile::copy(m_program, copy));
        QVERIFY(QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner));
        QProcess a;
        a.start(m_program, {QStringLiteral("/about")});
        QVERIFY(a.waitForStarted());
        QProcess b;
        b.start(copy, {QStringLiteral("/about")});
        QVERIFY(b.waitForStarted());
        QVERIFY(!b.waitForFinished(1500));
        QCOMPARE(a.state(), QProcess::Running);
        stop(a);
        stop(b);
    }

    // Qt's own options (-reverse, -style ...) are part of the start-mode text
    // like any other word, so these start normally: the settings file appears.
    void qtOptionsStayInTheStartModeText_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("-reverse /about") << QStringList{"-reverse", "/about"};
        QTest::newRow("-style fusion /matz") << QStringList{"-style", "fusion", "/matz"};
    }
    void qtOptionsStayInTheStartModeText()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        const QString program = programCopyIn(folder.path());
        QVERIFY(!program.isEmpty());
        QProcess p;
        p.start(program, arguments);
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(normalStartRanIn(folder.path()), 15000);
        QCOMPARE(p.state(), QProcess::Running);
        stop(p);
    }

    // Where no display is reachable (ssh, a text console, an install script)
    // the shortcut modes still do their job and a second start still ends
    // silently.
    void withoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("whileRunning");
        QTest::addColumn<QString>("shortcutUnder"); // XDG variable of the folder that gets one
        QTest::newRow("/link") << QStringList{"/link"} << false << "XDG_DATA_HOME";
        QTest::newRow("/linkdesk") << QStringList{"/linkdesk"} << false << "XDG_DESKTOP_DIR";
        QTest::newRow("second start") << QStringList{} << true << QString();
        QTest::newRow("second start, /about") << QStringList{"/about"} << true << QString();
    }
    void withoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, whileRunning);
        QFETCH(QString, shortcutUnder);
        QTemporaryDir folder;
        const QString program = programCopyIn(folder.path());
        QVERIFY(!program.isEmpty());

        QProcess first;
        if (whileRunning) {
            first.start(program, {});
            QVERIFY(first.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(normalStartRanIn(folder.path()), 15000);
        }

        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_DESKTOP_DIR"), home.filePath(QStringLiteral("Desktop")));
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(program, arguments);
        QVERIFY(second.waitForFinished(15000));
        const QByteArray errors = second.readAllStandardError();
        QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0, errors.constData());
        if (whileRunning)
            QCOMPARE(first.state(), QProcess::Running);
        stop(first);

        if (!shortcutUnder.isEmpty()) {
            QDirIterator it(env.value(shortcutUnder), {QStringLiteral("*.desktop")}, QDir::Files,
                            QDirIterator::Subdirectories);
            QVERIFY2(it.hasNext(),
                     qPrintable(QStringLiteral("no shortcut under ") + env.value(shortcutUnder)));
        }
    }

    // An older copy that waits in a real message box when a newer one starts:
    // the box ends first, then the window goes, and the copy ends cleanly
    // (under the sanitizers where the build has them).
    void olderCopyInABoxClosesCleanly()
    {
        QTemporaryDir olderFolder;
        QVERIFY(writeFile(olderFolder.filePath(QStringLiteral("tidemark-events.ini")), loopbackSettings()));
        QProcess older;
        older.start(QStringLiteral(TIDEMARK_BOX_HOLDER), {olderFolder.path()});
        QVERIFY(older.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += older.readAllStandardOutput()).contains("box open"), 30000);

        QTemporaryDir newerFolder;
        const QString newerProgram = programCopyIn(newerFolder.path());
        QVERIFY(!newerProgram.isEmpty());
        QProcess newer;
        newer.start(newerProgram, {});
        QVERIFY(newer.waitForStarted());

        QVERIFY(older.waitForFinished(30000));
        said += older.readAllStandardOutput();
        const QByteArray errors = older.readAllStandardError();
        QVERIFY2(older.exitStatus() == QProcess::NormalExit && older.exitCode() == 0, errors.constData());
        QCOMPARE(said, QByteArray("box open\nbox ended\nwindow gone\n"));
        QCOMPARE(newer.state(), QProcess::Running);
        stop(newer);
    }

    // Without a runtime folder the lock lies in the shared temporary folder,
    // in a folder of the user's own; it is still one per user, and another user's lock (live or left by a
    // crash) never stops a start.
    void lockIsPerUserInASharedFolder()
    {
        if (::geteuid() != 0)
            QSKIP("starting a copy as a second user needs root");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        const passwd *nobody = ::getpwnam("nobody");
        if (setpriv.isEmpty() || !nobody)
            QSKIP("needs setpriv and the user nobody");

        // Folders every user can reach; the temporary one is shared and sticky.
        QTemporaryDir shared(QStringLiteral("/tmp/tidemark-shared-XXXXXX"));
        QTemporaryDir programFolder(QStringLiteral("/tmp/tidemark-program-XXXXXX"));
        QVERIFY(shared.isValid() && programFolder.isValid());
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
        QVERIFY(::chmod(QFile::encodeName(programFolder.path()).constData(), 0755) == 0);
        const QString program = programCopyIn(programFolder.path());
        QVERIFY(!program.isEmpty());
        const QString nobodyHome = shared.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(nobodyHome));
        QVERIFY(::chown(QFile::encodeName(nobodyHome).constData(), nobody->pw_uid, nobody->pw_gid) == 0);

        QProcessEnvironment rootEnv = QProcessEnvironment::systemEnvironment();
        rootEnv.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        rootEnv.insert(QStringLiteral("TMPDIR"), shared.path());
        QProcessEnvironment nobodyEnv = rootEnv;
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DESKTOP_DIR"})
            nobodyEnv.remove(QString::fromLatin1(name));
        nobodyEnv.insert(QStringLiteral("HOME"), nobodyHome);
        const QStringList asNobody{QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                                   QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                                   QStringLiteral("--clear-groups"),
                                   QStringLiteral("--"),
                                   program,
                                   QStringLiteral("/about")};
        const auto start = [&](QProcess &p, bool nobodyStarts) {
            p.setProcessEnvironment(nobodyStarts ? nobodyEnv : rootEnv);
            if (nobodyStarts)
                p.start(setpriv, asNobody);
            else
                p.start(program, {QStringLiteral("/about")});
            return p.waitForStarted();
        };
        // Each user's lock lies in a folder of that user's own there.
        const auto lockFiles = [&] {
            qsizetype count = 0;
            for (const QString &own :
                 QDir(shared.path()).entryList({QStringLiteral("tidemark-events-*")}, QDir::Dirs))
                count += QDir(shared.filePath(own)).entryList({QStringLiteral("*.lock")}, QDir::Files).size();
            return count;
        };

        // Root's copy crashes and leaves its lock behind.
        QProcess crashed;
        QVERIFY(start(crashed, false));
        QTRY_VERIFY_WITH_TIMEOUT(lockFiles() == 1, 10000);
        stop(crashed);

        QProcess nobodysCopy;
        QVERIFY(start(nobodysCopy, true));
        QVERIFY2(!nobodysCopy.waitForFinished(3000), nobodysCopy.readAllStandardError().constData());
        QProcess rootsCopy;
        QVERIFY(start(rootsCopy, false));
        QVERIFY2(!rootsCopy.waitForFinished(3000), rootsCopy.readAllStandardError().constData());

        // Each user still runs one copy only.
        for (bool nobodyStarts : {true, false}) {
            QProcess again;
            QVERIFY(start(again, nobodyStarts));
            QVERIFY(again.waitForFinished(10000));
            QCOMPARE(again.exitStatus(), QProcess::NormalExit);
            QCOMPARE(again.exitCode(), 0);
        }
        stop(nobodysCopy);
        stop(rootsCopy);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
