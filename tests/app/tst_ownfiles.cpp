// Every file the program writes or reads, under a full disk and with links
// and special files in its own folders: nothing is lost, nothing outside the
// folder changes, nothing blocks, and the reason is told.
#include "calendar/calendarfile.h"
#include "calendar/calendarmodel.h"
#include "calendar/feed/feedcopies.h"
#include "calendar/feed/feedparser.h"
#include "calendar/feed/requestlimiter.h"
#include "calendar/notificationplanner.h"
#include "calendar/textexport.h"
#include "calendar/time/zonetable.h"
#include "calendar/views/calendarwidget.h"
#include "chrome/mainwindow.h"
#include "platform/clock.h"
#include "platform/programpaths.h"
#include "platform/shortcuts.h"
#include "settings/settings.h"
#include "support/feedfixture.h"
#include "support/filesizelimit.h"
#include "support/httpserver.h"
#include "support/tempprogram.h"
#include "tools/toolrun.h"
#include "ui/resources.h"
#include "ui/statusbar.h"
#include "updater/downloadcontrol.h"
#include "updater/updatefiles.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace tidemark;
using namespace tidemark::test;

namespace {

// Returns a marker for a file that cannot be opened, so a missing or unreadable file never
// compares equal to an empty one.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A recorded weekly feed, used by the calendar writer and served by the loopback server.
QByteArray realWeekBytes()
{
    return test::readTestData(QStringLiteral("ff-week-2024-08-18.xml"));
}

// Parses the recorded feed text into an event table, then converts its event times with an offset
// argument of 0.
EventTable realWeek()
{
    EventTable table;
    QString text = bytesToText(realWeekBytes());
    parseFeed(text, table);
    convertEventTimes(table, 0);
    return table;
}

// One writer of the program: the file it writes, and a write of it (round
// makes each write's bytes differ) that returns the reason it reported, or
// an empty text when it reported none.
struct Writer
{
    // The path whose bytes the full-disk test compares before and after the second write.
    QString target;
    // Each call builds its writer object afresh, so no state carries over from one round to the
    // next.
    std::function<QString(int round)> write;
};

// Maps a row name to its writer. Any name not matched falls through to the sample-settings tool at
// the end.
Writer writerNamed(const QString &name, const TempProgramFolder &program)
{
    const QString folder = program.folder();
    if (name == u"settings") {
        return {program.settingsPath(), [path = program.settingsPath()](int round) {
                    Settings settings(path);
                    // Round 1 stores GMT=1 and round 2 stores GMT=2, so the second write would
                    // change the file.
                    return settings.set(Settings::Key::Gmt, QString::number(round)).reason;
                }};
    }
    if (name == u"requests") {
        const QString path = folder + QStringLiteral("/feeds/requests.txt");
        return {path, [path](int round) {
                    RequestLimiter limiter(path);
                    QString told;
                    // The limiter reports problems through a callback, and the last text it
                    // reports becomes the returned reason.
                    limiter.setProblemReporter([&told](const QString &text) { told = text; });
                    limiter.recordRequest(QUrl(QStringLiteral("http://127.0.0.%1:9/feed").arg(round)));
                    return told;
                }};
    }
    if (name == u"announcements") {
        const QString path = folder + QStringLiteral("/notified-events.json");
        return {path, [path](int round) {
                    NotificationLog log(path);
                    log.add(QStringLiteral("event %1").arg(round), 15);
                    QString error;
                    log.save(Clock::now(), &error);
                    return error;
                }};
    }
    if (name == u"update config") {
        // writeUpdateConfig is given no path, so the target must be where it writes, UPDATE.CFG in
        // the program folder.
        return {folder + QStringLiteral("/UPDATE.CFG"), [](int round) {
                    QString error;
                    writeUpdateConfig(QStringLiteral("https://updates.invalid/%1").arg(round),
                                      QStringLiteral("Events"), &error);
                    return error;
                }};
    }
    if (name == u"launcher") {
        const QString path = folder + QStringLiteral("/Desktop/tidemark-events.desktop");
        return {path, [path](int round) {
                    ShellShortcut shortcut;
                    shortcut.name = QStringLiteral("Tidemark %1").arg(round);
                    shortcut.target = QStringLiteral("/opt/tidemark/tidemark-events");
                    QString error;
                    writeShellShortcut(path, shortcut, &error);
                    return error;
                }};
    }
    if (name == u"text export") {
        // The file name is built from today's date on the fixed clock and the country, so it
        // agrees with the name the writer picks.
        const QString path = folder + QStringLiteral("/Calendar/") +
                             exportFileName(Clock::localNow().date(), QStringLiteral("Japan"));
        return {path, [](int round) {
                    const ExportOutcome out =
                        writeTextEvents({{QStringLiteral("20-08-2024 09:00"), QStringLiteral("Japan"),
                                          QStringLiteral("High"), QStringLiteral("Event %1").arg(round)}},
                                        QStringLiteral("Japan"), QStringLiteral("Forex News"));
                    return out.ok ? QString() : out.reason;
                }};
    }
    if (name == u"calendar file") {
        const QString path = folder + QStringLiteral("/week.ics");
        return {path, [path](int round) {
                    const EventTable table = realWeek();
                    // Selects one event per round as round modulo the event count. With 40 events,
                    // for example, round 1 selects index 1 and round 2 selects index 2.
                    const CalendarFileOutcome out = writeCalendarFile(path, table, {round % table.count()});
                    return out.ok ? QString() : out.reason;
                }};
    }
    if (name == u"feed copy") {
        const QString feeds = folder + QStringLiteral("/feeds");
        return {feeds + QStringLiteral("/type0-thisweek.copy"), [feeds](int round) {
                    // The round number is appended to the feed bytes, so each saved copy differs.
                    const FeedCopy copy{QByteArray("<weeklyevents>") + QByteArray::number(round),
                                        QStringLiteral("https://feed.invalid/week.xml"), Clock::now(),
                                        "\"e\"", QByteArray()};
                    QString error;
                    FeedCopies(feeds).save(0, 0, copy, &error);
                    return error;
                }};
    }
    if (name == u"updater download") {
        const QString path = folder + QStringLiteral("/FetchUpd.exe");
        return {path, [path](int round) {
                    QString error;
                    // Round 1 writes 64 bytes of 'b' and round 2 writes 64 of 'c', since 'a' plus
                    // the round gives the letter.
                    DownloadControl::writeArrayToFile(path, QByteArray(64, char('a' + round)), &error);
                    return error;
                }};
    }
    // tidemark-sample-settings: the weeks it writes; a fresh settings path
    // each round, as it leaves an existing one alone.
    const QString out = folder + QStringLiteral("/samples");
    // A non-zero exit from the tool returns its error output as the reason.
    return {out + QStringLiteral("/forex.xml"), [out, folder](int round) {
                const ToolRun run = runTool(QStringLiteral(TIDEMARK_SAMPLE_SETTINGS_TOOL),
                                            {QStringLiteral(TIDEMARK_SOURCE_DIR "/samples"), out,
                                             folder + QStringLiteral("/sample-%1.ini").arg(round)});
                return run.exitCode == 0 ? QString() : QString::fromLocal8Bit(run.err);
            }};
}

// What lies at a path, told apart well enough to see that nothing replaced it.
QString kindAt(const QString &path)
{
    // Uses lstat rather than stat, so a link is described as itself and not by what it points to.
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("link to ") + QFile::symLinkTarget(path);
    // Anything else is described by its file type bits in octal plus its inode number, so a file
    // replaced by a new one of the same type still reads differently.
    return QString::number(info.st_mode & S_IFMT, 8) + QLatin1Char(' ') + QString::number(info.st_ino);
}

// Every status text the window shows.
QStringList *recordStatuses(MainWindow &window)
{
    // The list is deleted when the window is destroyed, so the returned pointer may be used only
    // while the window lives.
    auto *seen = new QStringList;
    auto *bar = window.findChild<StatusBar *>();
    // Appends each new sub caption, so texts that are later replaced are still seen.
    QObject::connect(bar, &StatusBar::subCaptionChanged, &window,
                     [seen, bar] { *seen << bar->subCaption(); });
    QObject::connect(&window, &QObject::destroyed, [seen] { delete seen; });
    return seen;
}

} // namespace

class TestOwnFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { initResources(); }
    // Every test runs at one fixed time, on which the export file name and the saved times depend.
    void init() { Clock::setFixed(QDateTime(QDate(2024, 8, 20), QTime(9, 0), Qt::UTC)); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    // A write that cannot finish (a full disk; here the file size limit,
    // which stops root as well) leaves the file byte for byte as it was,
    // where the old writer left it empty or cut, and tells why.
    void fullDiskKeepsEveryFile_data()
    {
        QTest::addColumn<QString>("writer");
        // These names must match writerNamed's names; "sample settings" reaches its fallback
        // branch.
        for (const char *name :
             {"settings", "requests", "announcements", "update config", "launcher", "text export",
              "calendar file", "feed copy", "updater download", "sample settings"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void fullDiskKeepsEveryFile()
    {
        QFETCH(QString, writer);
        TempProgramFolder program;
        const Writer w = writerNamed(writer, program);
        // Round 1 writes a good file, the one the limited write must leave untouched.
        const QString first = w.write(1);
        // If the calendar file cannot be written at all here, the row is skipped and shows the
        // reason reported.
        if (writer == u"calendar file" && !QFileInfo::exists(w.target))
            QSKIP(qPrintable(QStringLiteral("no calendar file can be made here: ") + first));
        QVERIFY2(first.isEmpty(), qPrintable(first));
        const QByteArray before = contentOf(w.target);
        // The first file must be larger than the 8-byte limit below, so a second write of similar
        // size must be stopped by it.
        QVERIFY(before.size() > 8);
        // Lists the files beside the target, hidden ones included, so any file a failed write
        // leaves behind shows up as a difference.
        const QStringList beside =
            QDir(QFileInfo(w.target).absolutePath()).entryList(QDir::Files | QDir::Hidden);

        QString reason;
        {
            // The braces end the limit before the files are read for comparison.
            FileSizeLimit limit(8);
            QVERIFY(limit.isSet());
            reason = w.write(2);
        }
        QCOMPARE(contentOf(w.target), before);
        // The reason must carry both the system's error text and the target's file name.
        QVERIFY2(reason.contains(QStringLiteral("File too large")), qPrintable(reason));
        QVERIFY2(reason.contains(QFileInfo(w.target).fileName()), qPrintable(reason));
        QCOMPARE(QDir(QFileInfo(w.target).absolutePath()).entryList(QDir::Files | QDir::Hidden), beside);
    }

    // A named pipe, a link to a device, a link out of the folder or a folder
    // where the program keeps a file: the program starts without blocking,
    // changes nothing outside its folder, and says which file it passed over.
    void specialFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        // Five files times four kinds make twenty rows.
        for (const char *file : {"tidemark-events.ini", "feeds/requests.txt", "feeds/type0-thisweek.copy",
                                 "notified-events.json", "UPDATE.CFG"}) {
            for (const char *kind : {"pipe", "device", "link", "folder"})
                QTest::addRow("%s %s", file, kind) << QString::fromLatin1(file) << QString::fromLatin1(kind);
        }
    }
    void specialFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        TempProgramFolder program;
        LoopbackHttpServer server;
        QVERIFY(server.start());
        // The server answers the feed address with the recorded week, so the program has a real
        // feed to load.
        server.setResponse(QStringLiteral("/forex.xml"), answer(200, "OK", realWeekBytes()));
        // These settings point the feed at the server. In the settings row, the file is then
        // replaced by the special file below.
        program.writeFile(QStringLiteral("tidemark-events.ini"),
                          "[QEV]\r\nFFXML=" + server.url(QStringLiteral("/forex.xml")).toEncoded() +
                              "\r\nGMT=5\r\n");
        QVERIFY(QDir().mkpath(program.folder() + QStringLiteral("/feeds")));

        QTemporaryDir outside;
        // A file outside the program folder that the link kind points at. Its content and its
        // folder's listing are checked at the end.
        const QString victim = outside.filePath(QStringLiteral("victim"));
        QFile victimFile(victim);
        QVERIFY(victimFile.open(QIODevice::WriteOnly) && victimFile.write("someone else's") == 14);
        victimFile.close();
        const QString path = program.folder() + QLatin1Char('/') + file;
        // Clears the path so that mkfifo, the link or mkpath can create it.
        QFile::remove(path);
        const QByteArray name = QFile::encodeName(path);
        if (kind == u"pipe") {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == u"device") {
            // The test's own node, never one of the system's.
            const QString node = program.folder() + QStringLiteral("/zero");
            if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600, makedev(1, 5)) != 0)
                QSKIP("this system refuses to make a device node here");
            // The program's file becomes a link to the node made by this test.
            QVERIFY(QFile::link(node, path));
        } else if (kind == u"link") {
            QVERIFY(QFile::link(victim, path));
        } else {
            QVERIFY(QDir().mkpath(path));
        }
        // Taken now to prove afterwards that the program replaced nothing at this path.
        const QString before = kindAt(path);

        // A read that blocks ends the test here rather than at its time limit.
        ::alarm(60);
        const auto disarm = qScopeGuard([] { ::alarm(0); });
        const std::unique_ptr<Settings> settings = loadStartSettings();
        {
            MainWindow window(*settings);
            // Used only inside this block, while the window that owns the list still exists.
            const QStringList *statuses = recordStatuses(window);
            QSignalSpy shown(window.calendar()->model(), &CalendarModel::feedShown);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // In the settings row, the file holding the feed address was replaced, so no feed is
            // awaited there.
            if (file != u"tidemark-events.ini")
                QVERIFY(shown.count() > 0 || shown.wait(15000));
            // The zone change gives the program a reason to save its settings. The full-disk test
            // below sees the same change reported as "Time zone not saved".
            window.calendar()->model()->zones()->changeRow(7);
            QString error;
            // These two files are written directly here, and each write must report failure
            // instead of going through the special file.
            if (file == u"UPDATE.CFG")
                QVERIFY(!writeUpdateConfig(QStringLiteral("https://updates.invalid/"),
                                           QStringLiteral("Events"), &error));
            if (file == u"notified-events.json") {
                NotificationLog log(path);
                log.add(QStringLiteral("an event"), 15);
                QVERIFY(!log.save(Clock::now(), &error));
            }
            // Any error reported must name the full path that was passed over.
            QVERIFY2(error.isEmpty() || error.contains(path), qPrintable(error));
            // Every other file must be named in at least one status text; the update config row is
            // told only through its error.
            if (file != u"UPDATE.CFG")
                QVERIFY2(statuses->filter(QDir::toNativeSeparators(path)).size() > 0,
                         qPrintable(statuses->join(QLatin1Char('\n'))));
        }
        // The special file is still exactly what the test put there.
        QCOMPARE(kindAt(path), before);
        QCOMPARE(contentOf(victim), QByteArray("someone else's"));
        // The outside folder must hold only the victim, so nothing was created in it through a
        // link.
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"victim"});
    }

    // One whole run on a file system that is really full: a small tmpfs of
    // the user's own. The zone changes, the settings file keeps every byte,
    // and the status bar names the reason.
    void fullFileSystemKeepsTheSettings()
    {
        QTemporaryDir base;
        const QString disk = base.filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(disk));
        // A 64 KiB tmpfs owned by the current user, so the program can write to it until it is
        // full.
        const QByteArray options = "size=64k,mode=0700,uid=" + QByteArray::number(::getuid()) +
                                   ",gid=" + QByteArray::number(::getgid());
        if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, options.constData()) != 0)
            QSKIP("a tmpfs cannot be mounted here (mounting needs root)");
        // Clears both overrides and detaches the mount however the test ends. MNT_DETACH lets the
        // unmount go through even while files on it are still open.
        const auto unmount = qScopeGuard([&disk] {
            ProgramPaths::setProgramFolderOverride(QString());
            ProgramPaths::setUserDataFolderOverride(QString());
            ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH);
        });
        ProgramPaths::setProgramFolderOverride(disk, QStringLiteral("tidemark-events"));
        ProgramPaths::setUserDataFolderOverride(disk + QStringLiteral("/data"));
        // Confirms that the settings path now lies inside the small file system.
        QVERIFY2(settingsFilePath().startsWith(disk + QLatin1Char('/')), qPrintable(settingsFilePath()));

        QFile settings(settingsFilePath());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        QVERIFY(settings.write("[QEV]\r\nGMT=5\r\n[Tidemark]\r\nZONE=local\r\n") > 0);
        settings.close();
        // The settings are loaded before the disk fills, so starting up needs no free space.
        const std::unique_ptr<Settings> program = loadStartSettings();
        const QByteArray saved = contentOf(settingsFilePath());
        QVERIFY(saved.contains("GMT=5"));

        // Filled to the last block.
        QFile filler(disk + QStringLiteral("/filler"));
        // Unbuffered, so every block reaches the file system and the loop stops at the first write
        // that finds no space left.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) > 0) {
        }
        filler.close();

        MainWindow window(*program);
        const QStringList *statuses = recordStatuses(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Row 9 must take effect in memory even though saving it fails.
        window.calendar()->model()->zones()->changeRow(9);
        QCOMPARE(window.calendar()->model()->zones()->row(), 9);
        QCOMPARE(contentOf(settingsFilePath()), saved);
        // Exactly one such status must appear, and it must name both the system's error and the
        // settings path.
        const QStringList told = statuses->filter(QStringLiteral("Time zone not saved"));
        QVERIFY2(told.size() == 1 && told.first().contains(QStringLiteral("No space left on device")) &&
                     told.first().contains(settingsFilePath()),
                 qPrintable(statuses->join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestOwnFiles)
#include "tst_ownfiles.moc"
