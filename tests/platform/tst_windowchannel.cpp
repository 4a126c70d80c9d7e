// Main windows of different copies find each other by caption and ask to close.
#include "platform/windowchannel.h"
#include "support/runtimeenv.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace tidemark;

namespace {
const QString kCaption = QStringLiteral("Tidemark Events : Main Menu");

// lstat describes a link itself rather than what it points to, and only the permission and special
// bits (07777) are kept. A path that cannot be examined gives 0, so a missing folder never
// compares equal to 0700.
mode_t modeOf(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The child process of realProcessesWithoutRuntimeDir: listens under the
// caption, says where, and ends when asked to close (or after a while).
int listenUntilAsked(const QString &caption)
{
    WindowChannel channel;
    // Exit code 2 means the name could not be taken. In that case nothing is printed and the
    // parent reads an empty line.
    if (!channel.listen(caption))
        return 2;
    QObject::connect(&channel, &WindowChannel::closeRequested, qApp, [] { QCoreApplication::exit(0); });
    // If no request arrives within 20 seconds, the child ends with code 3 instead of waiting for
    // ever. The parent's own waits are 15 seconds, so they run out first.
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(3); });
    // The path is printed only after listen has succeeded. The flush matters because stdout going
    // to a pipe is block-buffered, and the parent waits for this one line.
    std::printf("%s\n", qPrintable(WindowChannel::socketPath(caption)));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
} // namespace

class TestWindowChannel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void socketIsTheUsersAlone()
    {
        WindowChannel channel;
        QVERIFY(channel.listen(kCaption));
        const QFileInfo socket(WindowChannel::socketPath(kCaption));
        QVERIFY(socket.exists());
        // Under the test's usual environment, the socket sits directly in Qt's RuntimeLocation;
        // the other layouts are exercised in fallbackFolder.
        QCOMPARE(socket.absolutePath(), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // Every group and other bit is masked at once and none may be set, so even a lone group
        // read bit fails here.
        QCOMPARE(socket.permissions() & others, QFile::Permissions());
        channel.stopListening();
        // stopListening must remove the socket file itself, not merely stop accepting connections.
        QVERIFY(!QFileInfo::exists(socket.filePath()));
    }

    void onlyTheExactCaptionIsAsked()
    {
        WindowChannel channel;
        QVERIFY(channel.listen(kCaption));
        QSignalSpy closes(&channel, &WindowChannel::closeRequested);

        // Each near miss differs from kCaption in one way: a leading asterisk, a suffix, only the
        // first words, or letter case. All must fail, so the socket is reached only by the exact
        // caption.
        const QStringList others = {QStringLiteral("*") + kCaption, kCaption + QStringLiteral(" 2"),
                                    QStringLiteral("Tidemark Events"), kCaption.toLower()};
        for (const QString &other : others)
            QVERIFY2(!WindowChannel::askToClose(other), qPrintable(other));
        // The 50 ms pause gives any wrongly delivered request time to reach closeRequested before
        // the count is read.
        QTest::qWait(50);
        QCOMPARE(closes.count(), 0);

        QVERIFY(WindowChannel::askToClose(kCaption));
        QVERIFY(closes.wait(2000));
        // One exact request yields exactly one signal; the earlier failed attempts add nothing.
        QCOMPARE(closes.count(), 1);
    }

    void captionChangeMovesTheChannel()
    {
        WindowChannel channel;
        QVERIFY(channel.listen(QStringLiteral("*") + kCaption));
        // While the channel listens under the starred caption, nobody answers on the plain one.
        QVERIFY(!WindowChannel::askToClose(kCaption));
        QVERIFY(channel.listen(kCaption));
        // Listening again under a new caption removes the old socket file, so changing the caption
        // leaves nothing behind.
        QVERIFY(!QFileInfo::exists(WindowChannel::socketPath(QStringLiteral("*") + kCaption)));
        QVERIFY(WindowChannel::askToClose(kCaption));
    }

    void leftoverSocketIsReplaced()
    {
        // What a copy that was killed leaves behind: a file nobody answers on.
        const QString path = WindowChannel::socketPath(kCaption);
        QFile leftover(path);
        // An empty regular file sits at the socket path; listen has to clear it and bind
        // regardless.
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();

        WindowChannel channel;
        QVERIFY(channel.listen(kCaption));
        QSignalSpy closes(&channel, &WindowChannel::closeRequested);
        QVERIFY(WindowChannel::askToClose(kCaption));
        QVERIFY(closes.wait(2000));
    }

    void newerWindowTakesTheNameOnceTheOlderHasGone()
    {
        WindowChannel older;
        QVERIFY(older.listen(kCaption));
        WindowChannel newer;
        QSignalSpy olderCloses(&older, &WindowChannel::closeRequested);
        // The request reaches the older channel before the newer one tries the same caption.
        QVERIFY(WindowChannel::askToClose(kCaption));
        // The older one still answers: the newer one waits for it rather than
        // pulling the name from under it.
        QVERIFY(!newer.listen(kCaption));
        QVERIFY(olderCloses.wait(2000));
        older.stopListening();
        // newer.listen returned false, yet newer becomes listening without another call once older
        // stops. A refused listen therefore keeps trying until the name is free.
        QTRY_VERIFY_WITH_TIMEOUT(newer.isListening(), 3000);

        QSignalSpy newerCloses(&newer, &WindowChannel::closeRequested);
        QVERIFY(WindowChannel::askToClose(kCaption));
        QVERIFY(newerCloses.wait(2000));
    }

    void strangerTextIsNotACloseRequest()
    {
        WindowChannel channel;
        QVERIFY(channel.listen(kCaption));
        QSignalSpy closes(&channel, &WindowChannel::closeRequested);
        QLocalSocket socket;
        socket.connectToServer(WindowChannel::socketPath(kCaption));
        QVERIFY(socket.waitForConnected(1000));
        // The first line begins with close but carries padding; a bare close line follows it.
        socket.write("closeXXXXXXXXXXXXXXXXXXXX\nclose\n");
        QVERIFY(socket.waitForBytesWritten(1000));
        QTest::qWait(100);
        // After 100 ms neither line has raised closeRequested, so such text written to the socket
        // by hand does not close the window.
        QCOMPARE(closes.count(), 0);
    }

    // Without a runtime folder of the user's own, the channel lives in a
    // folder of its own in the temporary folder, closed to everyone else;
    // never in "/" nor in a folder another user can look into.
    void fallbackFolder_data()
    {
        QTest::addColumn<QString>("runtime");
        // An empty row leaves XDG_RUNTIME_DIR unset.
        QTest::newRow("no XDG_RUNTIME_DIR") << "";
        QTest::newRow("XDG_RUNTIME_DIR open to the group") << "0750";
        QTest::newRow("XDG_RUNTIME_DIR open to others") << "0705";
        QTest::newRow("XDG_RUNTIME_DIR a link to an own folder") << "link";
        QTest::newRow("XDG_RUNTIME_DIR of another user") << "nobody";
        // Here the fallback folder already exists with mode 0755 before listen runs.
        QTest::newRow("fallback left open by an older run") << "open fallback";
    }
    void fallbackFolder()
    {
        QFETCH(QString, runtime);
        // chown to a different uid needs root, so this row is skipped otherwise.
        if (runtime == QLatin1String("nobody") && ::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        const test::RuntimeEnvironment env;
        if (runtime == QLatin1String("link")) {
            const QString own = env.makeFolder(QStringLiteral("own"), 0700);
            QVERIFY(QFile::link(own, own + QStringLiteral("-link")));
            env.setRuntimeDir(own + QStringLiteral("-link"));
        } else if (runtime == QLatin1String("nobody")) {
            const QString theirs = env.makeFolder(QStringLiteral("theirs"), 0700);
            QVERIFY(::chown(QFile::encodeName(theirs).constData(), 65534, 65534) == 0);
            env.setRuntimeDir(theirs);
        } else if (runtime == QLatin1String("open fallback")) {
            // The open fallback is made before any channel exists, so listen meets a folder it did
            // not create.
            QVERIFY(QDir().mkpath(env.fallbackFolder()));
            QVERIFY(::chmod(QFile::encodeName(env.fallbackFolder()).constData(), 0755) == 0);
        } else if (!runtime.isEmpty()) {
            // The row's text is read as octal: "0750" becomes 0750 (488 decimal), and "0705"
            // becomes 453.
            env.setRuntimeDir(env.makeFolder(QStringLiteral("runtime"), int(runtime.toUInt(nullptr, 8))));
        }

        WindowChannel channel;
        QVERIFY(channel.listen(kCaption));
        // In every row, the socket lands in the fallback folder rather than in the runtime folder
        // given.
        QCOMPARE(QFileInfo(WindowChannel::socketPath(kCaption)).path(), env.fallbackFolder());
        // For the "open fallback" row, this shows listen tightened the 0755 it found down to 0700.
        QCOMPARE(modeOf(env.fallbackFolder()), mode_t(0700));
        QSignalSpy closes(&channel, &WindowChannel::closeRequested);
        QVERIFY(WindowChannel::askToClose(kCaption));
        QVERIFY(closes.wait(2000));
    }

    // What another user (or a mistake) left at the fallback's place is never
    // used: the channel stays off and says why, and nothing is made through
    // a link.
    void refusedFallbackFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("a link to an own folder") << "link"
                                                 << "is a link";
        QTest::newRow("a link to nowhere") << "dangling"
                                           << "is a link";
        QTest::newRow("a file") << "file"
                                << "is not a folder";
        QTest::newRow("a folder of another user") << "nobody"
                                                  << "belongs to another user";
    }
    void refusedFallbackFolder()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        if (kind == QLatin1String("nobody") && ::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        const test::RuntimeEnvironment env;
        const QString place = env.fallbackFolder();
        // target is a private folder used both as a link destination and as a witness: it must
        // stay empty.
        const QString target = env.makeFolder(QStringLiteral("target"), 0700);
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(target, place));
        } else if (kind == QLatin1String("dangling")) {
            // This link points at a name inside target that does not exist.
            QVERIFY(QFile::link(target + QStringLiteral("/gone"), place));
        } else if (kind == QLatin1String("file")) {
            QFile file(place);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(place));
            // The folder is opened to everyone first, then handed to another uid, so only
            // ownership tells it apart from a usable folder.
            QVERIFY(::chmod(QFile::encodeName(place).constData(), 0777) == 0);
            QVERIFY(::chown(QFile::encodeName(place).constData(), 65534, 65534) == 0);
        }

        QString reason;
        // When the fallback is refused, socketPath returns an empty string and fills reason.
        QCOMPARE(WindowChannel::socketPath(kCaption, &reason), QString());
        // The reason starts with the refused place and then the row's why text, e.g. "the runtime
        // folder <place> is a link".
        QVERIFY2(reason.startsWith(QStringLiteral("the runtime folder ") + place + QLatin1Char(' ') + why),
                 qPrintable(reason));
        WindowChannel channel;
        QVERIFY(!channel.listen(kCaption));
        QVERIFY(!channel.isListening());
        QVERIFY(!WindowChannel::askToClose(kCaption));
        // An empty target proves nothing was created through the link at place.
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        // The temporary folder holds nothing but the entry at place, so no other folder was made
        // beside it.
        QCOMPARE(QDir(env.temporaryFolder())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 QStringList{QFileInfo(place).fileName()});
    }

    // Two real processes started without XDG_RUNTIME_DIR find each other.
    void realProcessesWithoutRuntimeDir()
    {
        // QProcess children inherit the calling process's environment, which env has set up.
        const test::RuntimeEnvironment env; // what the processes inherit
        QProcess listener;
        // This starts this same test binary; main sends --listen to listenUntilAsked instead of
        // the test runner.
        listener.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--listen"), kCaption});
        QVERIFY(listener.waitForStarted());
        // The wait also ends if the child exits, so a listener that failed does not hold the test
        // for the full 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(listener.canReadLine() || listener.state() == QProcess::NotRunning, 15000);
        const QString socket = QString::fromLocal8Bit(listener.readLine()).trimmed();
        // The listener's printed path shows it used the fallback folder.
        QCOMPARE(QFileInfo(socket).path(), env.fallbackFolder());

        QProcess asker;
        asker.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--ask"), kCaption});
        QVERIFY(asker.waitForFinished(15000));
        // Exit code 0 from the asker means askToClose succeeded from a separate process.
        QCOMPARE(asker.exitCode(), 0);
        QVERIFY(listener.waitForFinished(15000));
        // Exit code 0 from the listener means closeRequested arrived, rather than the 20-second
        // timer (3) or a failed listen (2).
        QCOMPARE(listener.exitCode(), 0);
    }
};

int main(int argc, char *argv[])
{
    // The application object is created before either helper mode, since both need Qt's event
    // loop.
    QCoreApplication app(argc, argv);
    // Only exactly three arguments select a helper mode; anything else goes to QTest::qExec as
    // test options.
    if (argc == 3 && qstrcmp(argv[1], "--listen") == 0)
        return listenUntilAsked(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--ask") == 0)
        return WindowChannel::askToClose(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    TestWindowChannel test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowchannel.moc"
