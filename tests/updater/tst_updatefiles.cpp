/*
 * Exercises the updater's file-level functions: writing the hand-off file UPDATE.CFG, where it
 * lands when the program folder cannot be written, finding the updater executable in any letter
 * case, removing it with latestUpdater, and the server table and choice. Each test makes its own
 * TempProgramFolder, and a MessageRecorder captures message boxes so that none is shown. Each
 * *_data method adds named columns and rows, and the test of the same name reads them with QFETCH
 * under the same names. cleanup clears the chosen server after every test, so a choice made in
 * chooseServer does not carry into the next test.
 */
#include "identity/buildconfig.h"
#include "platform/programpaths.h"
#include "support/recorders.h"
#include "support/tempprogram.h"
#include "updater/updatefiles.h"
#include "updater/updaterservers.h"
#include "updater/updatertesting.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace tidemark;

using test::entriesOf;

class TestUpdateFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after every test function; an empty URL means no server is chosen, which
    // chooseServer checks before its first choice.
    void cleanup() { setUpdaterServerUrl(QString()); }

    void updateConfigBytes_data()
    {
        QTest::addColumn<QString>("exeName");
        QTest::addColumn<QByteArray>("bytes");
        // Each expected line is "address|executable" and ends in CRLF: the first line points to
        // the link page, the second to the executable on the download path.
        const QByteArray web = QByteArray("https://") + build::mainWebHost;
        const QByteArray link = web + "/l/" + build::productSlug;
        // The executable keeps the letter case it was given: "events" gives "|events.EXE" and
        // "Events" gives "|Events.EXE", on both lines.
        QTest::newRow("events") << "events"
                                << link + "|events.EXE\r\n" + web + "/download/events.EXE|events.EXE\r\n";
        QTest::newRow("Events") << "Events"
                                << link + "|Events.EXE\r\n" + web + "/download/Events.EXE|Events.EXE\r\n";
    }
    // Old hand-off files go first, whatever their letter case; the new file
    // holds exactly the two lines of this run, even when written twice.
    void updateConfigBytes()
    {
        QFETCH(QString, exeName);
        QFETCH(QByteArray, bytes);
        test::TempProgramFolder program(exeName);
        program.writeFile("kestrel.exe", "old");
        program.writeFile("Updater.Exe", "old");
        // A lower-case stale copy of the hand-off file, which must not survive next to the new
        // UPDATE.CFG.
        program.writeFile("update.cfg", "stale line\r\n");
        // Any name outside the hand-off set stays, as the listing below requires.
        program.writeFile("notes.txt", "kept");

        QVERIFY(writeUpdateConfig(linkPageUrl(), exeName));
        // The second write must give the same bytes as the first, so a rewrite replaces the file
        // and does not append to it.
        QVERIFY(writeUpdateConfig(linkPageUrl(), ProgramPaths::baseName()));
        QCOMPARE(program.readFile("UPDATE.CFG"), bytes);
        // entriesOf sorts by QString order, where upper-case letters come before lower-case ones,
        // so "UPDATE.CFG" is listed before "notes.txt".
        QCOMPARE(entriesOf(program.folder()), (QStringList{"UPDATE.CFG", "notes.txt"}));
    }

    void deletionLeavesFoldersAndHiddenFiles()
    {
        test::TempProgramFolder program;
        // A folder that carries a hand-off name, and a hidden file, must both survive the deletion
        // step.
        QVERIFY(QDir(program.folder()).mkdir("UPDATER.EXE"));
        program.writeFile(".kestrel.exe", "hidden");
        QVERIFY(writeUpdateConfig(linkPageUrl(), "events"));
        // The '.' sorts before any letter, so the hidden file comes first.
        QCOMPARE(entriesOf(program.folder()), (QStringList{".kestrel.exe", "UPDATE.CFG", "UPDATER.EXE"}));
    }

    void updateConfigWhereProgramFolderIsReadOnly()
    {
        test::TempProgramFolder program;
        // The per-user folder does not exist yet: it is made on the way.
        const QString userData = program.dataFolder() + "/not yet";
        // An unusable program folder makes writeUpdateConfig fall back to the user data folder.
        ProgramPaths::setProgramFolderOverride(program.unusablePath(), "events");
        ProgramPaths::setUserDataFolderOverride(userData);
        QVERIFY(writeUpdateConfig(linkPageUrl(), "events"));
        QVERIFY(QFileInfo(userData + "/UPDATE.CFG").isFile());
        // The updater folder and the updater path follow the place where the hand-off file was
        // written.
        QCOMPARE(updaterFolder(), userData);
        QCOMPARE(updaterPath(), userData + "/FetchUpd.exe");
    }

    void updateConfigNowhereToWrite()
    {
        test::TempProgramFolder program;
        program.makeUnwritable();
        QString error;
        // With nowhere to write, the call returns false and fills error.
        QVERIFY(!writeUpdateConfig(linkPageUrl(), "events", &error));
        // The message must name the program folder in native separators; QVERIFY2 prints the error
        // text if the check fails.
        QVERIFY2(error.contains(QDir::toNativeSeparators(program.unusablePath())), qPrintable(error));
    }

    void attributesExist_data()
    {
        QTest::addColumn<QString>("present");
        QTest::addColumn<bool>("exists");
        QTest::newRow("same case") << "FetchUpd.exe" << true;
        QTest::newRow("other case") << "FETCHUPD.EXE" << true;
        // A trailing '/' marks a folder, and a folder of that name counts as present.
        QTest::newRow("a folder") << "fetchupd.exe/" << true;
        QTest::newRow("nothing") << "" << false;
        // The match is on the whole name, so an added suffix does not count.
        QTest::newRow("longer name") << "FetchUpd.exe.old" << false;
    }
    void attributesExist()
    {
        QFETCH(QString, present);
        QFETCH(bool, exists);
        test::TempProgramFolder program;
        // chopped(1) strips the '/' marker before the folder is made.
        if (present.endsWith('/'))
            QDir(program.folder()).mkdir(present.chopped(1));
        else if (!present.isEmpty())
            program.writeFile(present, "x");
        QCOMPARE(fileAttrExists(program.folder() + "/FetchUpd.exe"), exists);
        // For a file, updaterPath gives the spelling found on disk, e.g. the row "other case"
        // expects folder + "/FETCHUPD.EXE".
        if (exists && !present.endsWith('/'))
            QCOMPARE(updaterPath(), program.folder() + "/" + present);
    }

    void latestUpdaterRemoved_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("left");
        const QString gone = "Success delete file Updater for new Updater client";
        const QString missing = "Sorry ,file Updater is missing.Please downloading a new Updater via menu";
        QTest::newRow("present") << QStringList{"FetchUpd.exe"} << gone << int(MessageIcon::Information)
                                 << QStringList();
        // Both case variants are removed, and only one box reports it.
        QTest::newRow("every spelling goes") << QStringList{"Fetchupd.exe", "FETCHUPD.EXE"} << gone
                                             << int(MessageIcon::Information) << QStringList();
        QTest::newRow("missing") << QStringList() << missing << int(MessageIcon::Critical) << QStringList();
        // A folder is neither deleted nor counted as the updater: the missing box is shown and the
        // folder stays.
        QTest::newRow("a folder of that name") << QStringList{"FetchUpd.exe/"} << missing
                                               << int(MessageIcon::Critical) << QStringList{"FetchUpd.exe"};
    }
    void latestUpdaterRemoved()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(QStringList, left);
        test::TempProgramFolder program;
        test::MessageRecorder boxes;
        for (const QString &name : present) {
            if (name.endsWith('/'))
                QDir(program.folder()).mkdir(name.chopped(1));
            else
                program.writeFile(name, "x");
        }
        latestUpdater();
        // Each case shows exactly one box.
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.at(0).text, text);
        QCOMPARE(int(boxes.shown.at(0).icon), icon);
        QCOMPARE(boxes.shown.at(0).title, QString("LL - Tidemark Events"));
        // An empty list means the folder was emptied.
        QCOMPARE(entriesOf(program.folder()), left);
    }

    void serverTable()
    {
        const QList<UpdaterServer> &servers = updaterServers();
        QCOMPARE(servers.size(), 3);
        QCOMPARE(servers.at(0).caption, QString("Default MyCorvane Server"));
        QCOMPARE(servers.at(1).caption, QString("Secondary MyCorvane Server"));
        QCOMPARE(servers.at(2).caption, QString("Archived MyCorvane Server"));
        // Row 1 points to the build's main host; fallbackUpdaterUrl returns this same row.
        QCOMPARE(servers.at(1).url, "https://" + QString(build::mainWebHost) + "/download/FETCHUPD.EXE");
        for (const UpdaterServer &server : servers) {
            QVERIFY2(server.url.startsWith("https://"), qPrintable(server.url));
            QVERIFY2(server.url.endsWith("/FETCHUPD.EXE"), qPrintable(server.url));
        }
        QCOMPARE(fallbackUpdaterUrl(), servers.at(1).url);
        QVERIFY(downloadBaseUrl().startsWith("https://") && downloadBaseUrl().endsWith("/download/"));
    }

    void chooseServer()
    {
        test::MessageRecorder boxes;
        // No server is chosen at the start, because cleanup cleared the choice.
        QCOMPARE(updaterServerUrl(), QString());
        for (int i = 0; i < updaterServers().size(); ++i) {
            QVERIFY(chooseUpdaterServer(i));
            QCOMPARE(updaterServerUrl(), updaterServers().at(i).url);
            QCOMPARE(boxes.lastText(), "Success set to Server : " + updaterServers().at(i).caption);
            // Each valid choice shows a box with no icon and only an OK button.
            QCOMPARE(boxes.shown.last().icon, MessageIcon::None);
            QCOMPARE(boxes.shown.last().buttons, MessageButtons::Ok);
        }
        // Index 3 is one past the end and -1 is below it; both are rejected.
        QVERIFY(!chooseUpdaterServer(3));
        QVERIFY(!chooseUpdaterServer(-1));
        // The rejected choices show no box and leave the URL unchanged, so the last valid choice,
        // row 2, stays in use.
        QCOMPARE(boxes.shown.size(), 3);
        QCOMPARE(updaterServerUrl(), updaterServers().at(2).url);
    }
};

QTEST_GUILESS_MAIN(TestUpdateFiles)
#include "tst_updatefiles.moc"
