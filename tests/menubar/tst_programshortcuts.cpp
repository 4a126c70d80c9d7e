/*
 * Exercises the launcher-shortcut functions against a throwaway program folder and the user's
 * desktop and applications-menu folders, checking which entries get written, what they contain and
 * what gets removed. Before each test, init makes a fresh TempProgramFolder and wipes both special
 * folders, so no entry from an earlier test counts. After each test, cleanup clears the launcher
 * icon source and deletes that program folder. Each test drives toggleShortcut, shortcutExists,
 * the create functions or the product-folder helpers, then reads the written entry back with
 * desktopEntryKeys and has desktop-file-validate judge it.
 */
#include "../platform/desktopfilecheck.h"
#include "identity/identity.h"
#include "menubar/productfamily.h"
#include "menubar/programshortcuts.h"
#include "platform/programpaths.h"
#include "support/tempprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace tidemark;
using namespace tidemark::test;

namespace {

// Creates an empty file, or truncates an existing one. Because QVERIFY returns from the function
// it sits in, a failed open records a test failure but returns only from this helper, and the
// calling test carries on.
void touch(const QString &path)
{
    // QFile::open does not create missing folders, and init has just removed the special folders,
    // so the parent path must be made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Lists plain files only, so subfolders and the dot entries are left out, sorted by name so a
// QCOMPARE against a literal list does not depend on directory order. A folder that does not exist
// gives an empty list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestProgramShortcuts : public QObject
{
    Q_OBJECT
private:
    // Owned by the fixture: it is created in init and deleted in cleanup, so every test function
    // gets a new, empty program folder.
    TempProgramFolder *m_program = nullptr;
    QString m_desktop;
    QString m_applications;

private Q_SLOTS:
    void init()
    {
        m_program = new TempProgramFolder;
        m_desktop = getSpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
        m_applications = getSpecialFolderPath(CSIDL_STARTMENU);
        // Removing both folders makes every test start from a fresh profile;
        // toggleCreatesThenRemoves relies on the applications folder being absent.
        QDir(m_desktop).removeRecursively();
        QDir(m_applications).removeRecursively();
    }
    void cleanup()
    {
        // Resets the icon source that launcherIcon sets, so a picture path from one test cannot
        // change the Icon key written in the next.
        setLauncherIconSource(QString());
        delete m_program;
        m_program = nullptr;
    }

    // For each folder, the first toggle returns true and writes exactly one entry, and the second
    // toggle returns false and leaves the folder empty, so the return value reports whether a
    // shortcut exists afterwards.
    void toggleCreatesThenRemoves()
    {
        // Neither folder exists on a fresh profile; the first click makes it.
        QVERIFY(!QFileInfo::exists(m_applications));
        for (const QString &folder : {m_desktop, m_applications}) {
            QVERIFY(!shortcutExists(folder));
            QVERIFY(toggleShortcut(folder));
            const QString entry = folder + QStringLiteral("/tidemark-events.desktop");
            QCOMPARE(filesIn(folder), QStringList{QStringLiteral("tidemark-events.desktop")});
            // An empty string means desktop-file-validate exited with 0; otherwise its merged
            // output is shown as the mismatch.
            QCOMPARE(desktopFileProblems(entry), QString());
            const auto keys = desktopEntryKeys(entry);
            QCOMPARE(keys.value(QStringLiteral("Name")), identity::productName());
            QCOMPARE(keys.value(QStringLiteral("Comment")), identity::comments());
            // Exec holds the whole program path in double quotes, and Path is the program folder
            // itself.
            QCOMPARE(keys.value(QStringLiteral("Exec")),
                     QLatin1Char('"') + m_program->folder() + QStringLiteral("/tidemark-events\""));
            QCOMPARE(keys.value(QStringLiteral("Path")), m_program->folder());

            QVERIFY(!toggleShortcut(folder));
            QCOMPARE(filesIn(folder), QStringList());
        }
    }

    // Each row seeds one of the three recognised file names, so each name is checked on its own as
    // making shortcutExists true.
    void anyOfTheNamesCounts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("desktop-file ID") << "tidemark-events.desktop";
        QTest::newRow("product name") << "Tidemark Events.desktop";
        QTest::newRow("application title") << "LL - Tidemark Events.desktop";
    }
    void anyOfTheNamesCounts()
    {
        QFETCH(QString, name);
        touch(m_desktop + QLatin1Char('/') + name);
        QVERIFY(shortcutExists(m_desktop));
        // The click that finds one removes every name, and the internet
        // shortcuts with them; other files stay.
        touch(m_desktop + QStringLiteral("/LL - Tidemark Events.desktop"));
        touch(m_desktop + QStringLiteral("/Tidemark Events.url"));
        touch(m_desktop + QStringLiteral("/LL - Tidemark Events.url"));
        // A .desktop file under an unrelated name is the one file expected to survive, which shows
        // that removal is limited to the program's own names.
        touch(m_desktop + QStringLiteral("/Other Program.desktop"));
        QVERIFY(!toggleShortcut(m_desktop));
        QCOMPARE(filesIn(m_desktop), QStringList{QStringLiteral("Other Program.desktop")});
    }

    // Internet shortcuts alone do not make shortcutExists true, yet the toggle that then creates
    // the entry also deletes them, leaving only the new .desktop file.
    void internetShortcutsGoOnEveryClickAndCountForNothing()
    {
        touch(m_applications + QStringLiteral("/Tidemark Events.url"));
        touch(m_applications + QStringLiteral("/LL - Tidemark Events.url"));
        QVERIFY(!shortcutExists(m_applications));
        QVERIFY(toggleShortcut(m_applications));
        QCOMPARE(filesIn(m_applications), QStringList{QStringLiteral("tidemark-events.desktop")});
    }

    // createProductShortcut nests the entry two levels deep and creates both folders.
    // productMenuFolder names a sibling path without the "My" prefix, so the entry just written is
    // not found there.
    void linkModeMakesTheMakerFolders()
    {
        createProductShortcut();
        const QString entry =
            m_applications + QStringLiteral("/MyCorvane/LedgerLantern/tidemark-events.desktop");
        QVERIFY(QFileInfo(entry).isFile());
        QCOMPARE(desktopFileProblems(entry), QString());
        // The menu's product item looks under "Corvane", not "MyCorvane".
        QCOMPARE(productMenuFolder(), m_applications + QStringLiteral("/Corvane/LedgerLantern"));
        QVERIFY(!shortcutExists(productMenuFolder()));
    }

    // Because init removed the applications folder, this toggle has to create the whole maker and
    // product path before it can write the entry.
    void productItemTogglesItsOwnFolder()
    {
        QVERIFY(toggleProductShortcut());
        const QString entry =
            m_applications + QStringLiteral("/Corvane/LedgerLantern/tidemark-events.desktop");
        QVERIFY(QFileInfo(entry).isFile());
        QCOMPARE(desktopFileProblems(entry), QString());
        QVERIFY(!toggleProductShortcut());
        QVERIFY(!QFileInfo::exists(entry));
    }

    void desktopMode()
    {
        createDesktopShortcut();
        QVERIFY(shortcutExists(m_desktop));
        QCOMPARE(desktopFileProblems(m_desktop + QStringLiteral("/tidemark-events.desktop")), QString());
    }

    // A trailing separator must not produce a doubled separator or a subfolder: the entry lands
    // directly in the folder, and shortcutExists accepts the same spelling.
    void folderWithTrailingSeparator()
    {
        createShellShortcut(m_desktop + QLatin1Char('/'));
        QVERIFY(QFileInfo(m_desktop + QStringLiteral("/tidemark-events.desktop")).isFile());
        QVERIFY(shortcutExists(m_desktop + QLatin1Char('/')));
    }

    void unknownFolderWritesNothing()
    {
        // A special folder that could not be found must not become the root.
        createShellShortcut(QString());
        // With an empty folder path the toggle reports that no shortcut exists and writes nothing;
        // the next line checks that the filesystem root was left alone.
        QVERIFY(!toggleShortcut(QString()));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tidemark-events.desktop")));
    }

    // A copy outside any install prefix has no theme icon to name: its
    // launchers name a copy of the picture beside its settings. An installed
    // copy names the theme's icon and leaves no file behind.
    void launcherIcon()
    {
        const QByteArray picture("\x89PNG\r\n\x1a\n stand-in picture");
        const QString source = m_program->writeFile(QStringLiteral("source/icon.png"), picture);
        const QString placed = m_program->folder() + QStringLiteral("/tidemark-events.png");
        const QString entry = m_desktop + QStringLiteral("/tidemark-events.desktop");
        // Writes the shortcut again on every call and returns its Icon key, so each check sees the
        // effect of the icon source set just before it.
        auto iconOfEntry = [&] {
            createShellShortcut(m_desktop);
            return desktopEntryKeys(entry).value(QStringLiteral("Icon"));
        };

        // Without a picture handed down, only the theme's name is there to give.
        QCOMPARE(iconOfEntry(), QStringLiteral("tidemark-events"));
        // With no source set, no copy of the picture is placed beside the program.
        QVERIFY(!QFileInfo::exists(placed));

        setLauncherIconSource(source);
        // With a source set, Icon holds the absolute path of a copy in the program folder, and the
        // next line checks that the copy is byte-for-byte the source.
        QCOMPARE(iconOfEntry(), placed);
        QCOMPARE(m_program->readFile(QStringLiteral("tidemark-events.png")), picture);
        QCOMPARE(desktopFileProblems(entry), QString());
        // A stale or damaged copy is replaced.
        m_program->writeFile(QStringLiteral("tidemark-events.png"), "old");
        // The copy is overwritten with "old" above, so getting the source bytes back shows that
        // the picture is rewritten on each creation rather than kept because it already exists.
        QCOMPARE(iconOfEntry(), placed);
        QCOMPARE(m_program->readFile(QStringLiteral("tidemark-events.png")), picture);

        // A missing picture, or a folder it cannot go to, leaves the theme's name.
        setLauncherIconSource(m_program->folder() + QStringLiteral("/source/missing.png"));
        // A source path that does not exist falls back to the theme name instead of naming a
        // missing file.
        QCOMPARE(iconOfEntry(), QStringLiteral("tidemark-events"));
        // The valid source is restored, so that in the installed case below only the prefix layout
        // decides the result.
        setLauncherIconSource(source);

        // Installed: <prefix>/bin beside <prefix>/share/icons/hicolor.
        const QString prefix = m_program->folder() + QStringLiteral("/usr");
        m_program->writeFile(QStringLiteral("usr/share/icons/hicolor/48x48/apps/tidemark-events.png"),
                             picture);
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/bin")));
        // With the program folder at prefix/bin and a hicolor icon under prefix/share, the entry
        // names the theme icon, even though a source is set, and no copy is placed in bin.
        ProgramPaths::setProgramFolderOverride(prefix + QStringLiteral("/bin"));
        QCOMPARE(iconOfEntry(), QStringLiteral("tidemark-events"));
        QVERIFY(!QFileInfo::exists(prefix + QStringLiteral("/bin/tidemark-events.png")));
        QCOMPARE(desktopFileProblems(entry), QString());
    }

    // The lookup is exact: the trademark code maps to the product folder name, while its
    // lower-case form and the empty string both map to an empty string.
    void familyTable()
    {
        QCOMPARE(productFolderName(), QStringLiteral("LedgerLantern"));
        QCOMPARE(productFolderNameFor(identity::trademarkCode()), QStringLiteral("LedgerLantern"));
        QCOMPARE(productFolderNameFor(identity::trademarkCode().toLower()), QString());
        QCOMPARE(productFolderNameFor(QString()), QString());
    }
};

QTEST_GUILESS_MAIN(TestProgramShortcuts)
#include "tst_programshortcuts.moc"
