/*
 * Tests the shortcut helpers: finding special folders from XDG variables and user-dirs.dirs,
 * writing a desktop entry whose keys are read back and checked by desktopFileProblems, refusing
 * unusable paths, and the small file helpers. unquoteExec undoes the Exec encoding in the order a
 * desktop reads it, so a target full of spaces, quotes, dollar signs, backslashes and a percent
 * sign must come back unchanged. specialFolders changes XDG_DESKTOP_DIR and writes user-dirs.dirs,
 * then puts the variable back at its end.
 */
#include "desktopfilecheck.h"
#include "platform/shortcuts.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tidemark;
using namespace tidemark::test;

namespace {

// Reads an Exec value back the way a desktop does: string escapes first,
// then the quoting, then "%%".
QString unquoteExec(const QString &value)
{
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash in the last position has nothing after it, so it is kept as it is.
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value.at(++i);
            // Only n, t and s change; any other escaped character, a second backslash included,
            // stands for itself.
            unescaped += n == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                         : n == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                         : n == QLatin1Char('s') ? QChar(QLatin1Char(' '))
                                                 : n;
        } else {
            unescaped += value.at(i);
        }
    }
    // The whole value must be one double-quoted argument; otherwise the result is a marker that no
    // target equals.
    if (!unescaped.startsWith(QLatin1Char('"')) || !unescaped.endsWith(QLatin1Char('"')))
        return QStringLiteral("<not quoted>");
    QString arg;
    // Starts at 1 and stops before the last character, so the outer quotes are dropped.
    for (qsizetype i = 1; i + 1 < unescaped.size(); ++i) {
        QChar c = unescaped.at(i);
        // Worked example: the value "a\\\\b" in quotes becomes "a\\b" after the first pass and a\b
        // after this one.
        if (c == QLatin1Char('\\'))
            c = unescaped.at(++i);
        else if (c == QLatin1Char('%'))
            ++i; // "%%" is one percent sign
        // For "%%" the first percent sign is added here and the second was skipped by the
        // increment above.
        arg += c;
    }
    return arg;
}

} // namespace

class TestShortcuts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void specialFolders()
    {
        const QString home = QDir::homePath();
        const QByteArray desktopBefore = qgetenv("XDG_DESKTOP_DIR");
        // With the variable untouched, the desktop folder is its current value as it is.
        QCOMPARE(getSpecialFolderPath(CSIDL_DESKTOPDIRECTORY), QString::fromLocal8Bit(desktopBefore));
        const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        // The start menu and the programs folder both map to the same applications folder under
        // XDG_DATA_HOME.
        QCOMPARE(getSpecialFolderPath(CSIDL_STARTMENU), applications);
        QCOMPARE(getSpecialFolderPath(CSIDL_PROGRAMS), applications);
        QCOMPARE(getSpecialFolderPath(5), QString());

        // A folder handed over with a trailing separator loses that one character.
        qputenv("XDG_DESKTOP_DIR", QByteArray(home.toLocal8Bit() + "/Desk top/"));
        QCOMPARE(getSpecialFolderPath(CSIDL_DESKTOPDIRECTORY), home + QStringLiteral("/Desk top"));
        qputenv("XDG_DESKTOP_DIR", "/");
        // The root alone keeps its separator, since dropping it would leave an empty path.
        QCOMPARE(getSpecialFolderPath(CSIDL_DESKTOPDIRECTORY), QStringLiteral("/"));

        // Without the variable, the user's user-dirs.dirs names the desktop.
        qunsetenv("XDG_DESKTOP_DIR");
        QFile dirs(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) +
                   QStringLiteral("/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
        dirs.close();
        // $HOME in the file is expanded to the home folder.
        QCOMPARE(getSpecialFolderPath(CSIDL_DESKTOPDIRECTORY), home + QStringLiteral("/Schreibtisch"));
        dirs.remove();
        // With neither the variable nor the file, the desktop is the Desktop folder in the home
        // folder.
        QCOMPARE(getSpecialFolderPath(CSIDL_DESKTOPDIRECTORY), home + QStringLiteral("/Desktop"));
        qputenv("XDG_DESKTOP_DIR", desktopBefore);
    }

    void writtenEntryIsValidAndStartsTheProgram_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("plain") << QStringLiteral("/opt/tidemark/tidemark-events");
        QTest::newRow("spaces") << QStringLiteral("/home/u/My Programs/tidemark-events");
        QTest::newRow("reserved characters")
            << QStringLiteral("/tmp/a$b \"q\" `c` back\\slash 100%/x's;(y)&z");
    }
    void writtenEntryIsValidAndStartsTheProgram()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        // The folder "not yet" does not exist, so the writer has to create it; its name also holds
        // a space.
        const QString path = dir.path() + QStringLiteral("/not yet/tidemark-events.desktop");
        ShellShortcut s{QStringLiteral("Tidemark Events"), QStringLiteral("Ledger Lantern - Tidemark Events"),
                        target, QStringLiteral("/opt/a folder"), QStringLiteral("tidemark-events")};
        QVERIFY(writeShellShortcut(path, s));
        QCOMPARE(desktopFileProblems(path), QString());

        const auto keys = desktopEntryKeys(path);
        QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(keys.value(QStringLiteral("Name")), s.name);
        QCOMPARE(keys.value(QStringLiteral("Comment")), s.comment);
        QCOMPARE(keys.value(QStringLiteral("Path")), s.workingDirectory);
        QCOMPARE(keys.value(QStringLiteral("Icon")), s.icon);
        // Run through unquoteExec, Exec must give back exactly the target, reserved characters
        // included.
        QCOMPARE(unquoteExec(keys.value(QStringLiteral("Exec"))), target);
        // The entry must be executable by its owner.
        QVERIFY(QFile::permissions(path) & QFileDevice::ExeOwner);

        // Writing again replaces the entry rather than appending to it.
        s.name = QStringLiteral("Renamed");
        QVERIFY(writeShellShortcut(path, s));
        QCOMPARE(desktopEntryKeys(path).value(QStringLiteral("Name")), QStringLiteral("Renamed"));
    }

    void writerRefusesUnusablePaths()
    {
        QTemporaryDir dir;
        const ShellShortcut s{QStringLiteral("N"), QString(), QStringLiteral("/bin/true"), QString(),
                              QString()};
        QVERIFY(!writeShellShortcut(QString(), s));
        QVERIFY(!writeShellShortcut(QStringLiteral("relative.desktop"), s));
        // A path that is a folder cannot be written as an entry.
        QVERIFY(!writeShellShortcut(dir.path(), s)); // a folder
        QFile blocker(dir.path() + QStringLiteral("/file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The parent of this path is a regular file, so no folder can be made for the entry.
        QVERIFY(!writeShellShortcut(dir.path() + QStringLiteral("/file/x.desktop"), s));
    }

    void fileHelpers()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/a.desktop");
        const QString folder = dir.path() + QStringLiteral("/b.desktop");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The file is made read-only before deleteShortcutFile is tried on it.
        QFile::setPermissions(file, QFileDevice::ReadOwner);
        QVERIFY(QDir().mkdir(folder));

        QVERIFY(fileIsPresent(file));
        QVERIFY(!fileIsPresent(folder));
        QVERIFY(!fileIsPresent(QString()));
        // deleteShortcutFile does not remove a folder.
        deleteShortcutFile(folder);
        QVERIFY(QFileInfo(folder).isDir());
        deleteShortcutFile(file); // read-only goes too
        QVERIFY(!QFileInfo::exists(file));

        // makeFolder makes one level only and leaves a file in the way alone.
        makeFolder(dir.path() + QStringLiteral("/x/y"));
        QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/x")));
        // A trailing separator is accepted, and x is made.
        makeFolder(dir.path() + QStringLiteral("/x/"));
        QVERIFY(QFileInfo(dir.path() + QStringLiteral("/x")).isDir());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // A regular file at the path is left as a file.
        makeFolder(file);
        QVERIFY(QFileInfo(file).isFile());
    }
};

QTEST_GUILESS_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
