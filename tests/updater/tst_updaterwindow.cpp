/*
 * Runs the whole update flow against a loopback HTTP server: the confirmation, the hand-off file,
 * finding or downloading the updater, checking its signature, starting it, and exiting. init
 * starts a fresh server, replaces program exit with a counter and installs the test signer's
 * public key. cleanup deletes every UpdaterWindow and restores each override, so tests share no
 * window, key or server choice. Exits are counted in m_exits, starts are recorded by
 * DesktopRecorder and boxes by MessageRecorder. Downloads finish later, so tests wait for them
 * with the QTRY_ macros, which check again until their timeout.
 */
#include "platform/programexit.h"
#include "platform/programpaths.h"
#include "support/httpserver.h"
#include "support/recorders.h"
#include "support/tempprogram.h"
#include "ui/resources.h"
#include "updater/downloadcontrol.h"
#include "updater/updatefiles.h"
#include "updater/updateflow.h"
#include "updater/updaterservers.h"
#include "updater/updatertesting.h"
#include "updater/updaterwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace tidemark;
using test::entriesOf;

namespace {
// The body served as the fresh updater; the saved file is compared with it byte for byte.
const QByteArray kUpdater = "#!/bin/sh\nexit 0\n";

// Returns the first visible top-level UpdaterWindow, or nullptr, so a hidden window does not count
// as open.
UpdaterWindow *openUpdaterWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<UpdaterWindow *>(w); window && !w->isHidden())
            return window;
    }
    return nullptr;
}
} // namespace

class TestUpdaterWindow : public QObject
{
    Q_OBJECT
private:
    test::LoopbackHttpServer *m_server = nullptr;
    test::TestSigner m_signer;
    // Counts calls to the exit handler that init installs, in place of a real exit.
    int m_exits = 0;

    // Returns what the label shows, which may be cut short.
    QString labelText(UpdaterWindow *window) { return window->findChild<QLabel *>("LBL_UPDATE")->text(); }
    // The whole text, before the label cuts a long line to the window's width.
    QString statusText(UpdaterWindow *window) { return window->statusText(); }

private Q_SLOTS:
    // Runs once before the first test; windowShape expects the window's picture to load.
    void initTestCase() { initResources(); }
    void init()
    {
        m_server = new test::LoopbackHttpServer(this);
        QVERIFY(m_server->start());
        m_exits = 0;
        // The program calls this handler instead of exiting, so the test process keeps running.
        ProgramExit::setHandler([this](int) { ++m_exits; });
        // Downloads are checked against the key of m_signer; serveSigned signs with the same
        // signer.
        setUpdaterPublicKeyOverride(m_signer.publicKey());
    }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            delete qobject_cast<UpdaterWindow *>(w);
        ProgramExit::setHandler({});
        setUpdaterPublicKeyOverride(std::nullopt);
        setUpdaterServerUrl(QString());
        delete m_server;
        m_server = nullptr;
    }

    void windowShape()
    {
        test::TempProgramFolder program;
        test::DesktopRecorder desktop;
        UpdaterWindow window;
        QCOMPARE(window.objectName(), QString("DL_UPDATER"));
        QCOMPARE(window.windowTitle(), QString("LL - Tidemark Events ~ Update"));
        QCOMPARE(window.size(), QSize(509, 51));
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(!window.parentWidget());
        auto *panel = window.findChild<QWidget *>("Picture1");
        QVERIFY(panel);
        QCOMPARE(panel->geometry(), QRect(0, 0, 509, 49));
        QCOMPARE(panel->palette().color(QPalette::Window), QColor(Qt::white));
        auto *picture = window.findChild<QLabel *>("Image2");
        QVERIFY(picture);
        QCOMPARE(picture->geometry(), QRect(16, 8, 32, 32));
        QVERIFY(!picture->pixmap().isNull());
        auto *label = window.findChild<QLabel *>("LBL_UPDATE");
        QCOMPARE(label->pos(), QPoint(56, 16));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), QString(" Waiting server response..."));
        QVERIFY(window.findChild<DownloadControl *>("CTL_DOWNUPDATE1"));
    }

    void answeredNoTouchesNothing()
    {
        test::TempProgramFolder program;
        test::MessageRecorder boxes;
        test::DesktopRecorder desktop;
        // The first box is answered No.
        boxes.answers = {MessageAnswer::No};
        program.writeFile("KESTREL.EXE", "k");
        program.writeFile("UPDATE.CFG", "old\r\n");
        const QStringList before = entriesOf(program.folder());

        startUpdate();
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.at(0).text, QString("Proceed with download update ?"));
        QCOMPARE(boxes.shown.at(0).title, QString("LL - Tidemark Events Update"));
        QCOMPARE(boxes.shown.at(0).icon, MessageIcon::None);
        QCOMPARE(boxes.shown.at(0).buttons, MessageButtons::YesNo);
        // Answering No leaves the folder and the hand-off file as they were.
        QCOMPARE(entriesOf(program.folder()), before);
        QCOMPARE(program.readFile("UPDATE.CFG"), QByteArray("old\r\n"));
        QVERIFY(!openUpdaterWindow());
        QVERIFY(desktop.started.isEmpty());
    }

    // The user's own updater (any letter case) is started minimised, without
    // a download and without asking for a signature.
    void presentUpdaterIsStarted()
    {
        test::TempProgramFolder program("Events");
        test::MessageRecorder boxes;
        test::DesktopRecorder desktop;
        // A lower-case spelling still counts as the updater, and its content is never checked.
        const QString updater = program.writeFile("fetchupd.EXE", "not signed by anyone");
        setUpdaterServerUrl(m_server->url("/FETCHUPD.EXE").toString());

        startUpdate();
        // The hand-off file is written before the updater starts, and names the program as
        // Events.EXE.
        QVERIFY(program.readFile("UPDATE.CFG").endsWith("Events.EXE|Events.EXE\r\n"));
        QCOMPARE(desktop.started.size(), 1);
        QCOMPARE(desktop.started.at(0).program, updater);
        QVERIFY(desktop.started.at(0).minimized);
        // One exit after the start hands control to the updater.
        QCOMPARE(m_exits, 1);
        // No request reaches the server.
        QCOMPARE(m_server->requestCount("/FETCHUPD.EXE"), 0);
    }

    // Only an updater that nobody but this user (or root) can have put there
    // or changed is started. Any other counts as absent: "Get Update" is
    // hidden and the update fetches a fresh one, started only where it is
    // safe in its turn.
    void updaterTrust_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("present");      // the one found is started
        QTest::addColumn<bool>("freshStarted"); // else the fresh one is started

        QTest::newRow("own file, own 0755 folder") << "own" << true << false;
        QTest::newRow("a file the group may write") << "file 0664" << false << true;
        QTest::newRow("a link to an own updater") << "link" << false << true;
        QTest::newRow("a link to nowhere") << "dangling" << false << true;
        QTest::newRow("a file of another user") << "nobody" << false << true;
        QTest::newRow("a folder the group may write") << "folder 0775" << false << false;
    }
    void updaterTrust()
    {
        QFETCH(QString, kind);
        QFETCH(bool, present);
        QFETCH(bool, freshStarted);
        // Changing a file's owner needs root, so this row is skipped for other users.
        if (kind == QLatin1String("nobody") && ::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        test::TempProgramFolder program;
        test::MessageRecorder boxes;
        test::DesktopRecorder desktop;
        // The per-user folder holds the updater: it is never checked as the
        // program folder is.
        ProgramPaths::setProgramFolderOverride(program.unusablePath(), "events");
        const QString folder = program.dataFolder();
        // 0755 lets only the owner write the folder; the row "folder 0775" opens it to the group
        // later.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        const QString found = folder + "/fetchupd.exe";
        const QString elsewhere = program.writeFile("own-updater", "an own updater");
        if (kind == QLatin1String("link")) {
            // found becomes a link to a file the user owns elsewhere.
            QVERIFY(QFile::link(elsewhere, found));
        } else if (kind == QLatin1String("dangling")) {
            // A link whose target does not exist.
            QVERIFY(QFile::link(folder + "/gone", found));
        } else {
            QFile file(found);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("an updater");
            file.close();
            const mode_t mode = kind == QLatin1String("file 0664") ? 0664 : 0755;
            QVERIFY(::chmod(QFile::encodeName(found).constData(), mode) == 0);
            if (kind == QLatin1String("nobody"))
                QVERIFY(::chown(QFile::encodeName(found).constData(), 65534, 65534) == 0);
            if (kind == QLatin1String("folder 0775"))
                QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0775) == 0);
        }
        // updaterIsPresent applies the same rule before anything is fetched.
        QCOMPARE(updaterIsPresent(), present);
        test::serveSigned(*m_server, m_signer, "/FETCHUPD.EXE", kUpdater);
        setUpdaterServerUrl(m_server->url("/FETCHUPD.EXE").toString());

        startUpdate();
        if (present) {
            QCOMPARE(desktop.started.size(), 1);
            QCOMPARE(desktop.started.at(0).program, found);
            QCOMPARE(m_server->requestCount("/FETCHUPD.EXE"), 0);
            return;
        }
        UpdaterWindow *window = openUpdaterWindow();
        QVERIFY(window);
        // Either an exit or an error status ends the flow; the checks below tell which one
        // happened.
        QTRY_VERIFY(m_exits == 1 || statusText(window).startsWith("Sorry server returned error..\n"));
        QCOMPARE(m_server->requestCount("/FETCHUPD.EXE"), 1);
        // The fresh updater is saved under the name FetchUpd.exe.
        const QString fresh = folder + "/FetchUpd.exe";
        // An empty link target means the fresh file is a regular file, not a link.
        QCOMPARE(QFile(fresh).symLinkTarget(), QString());
        QFile saved(fresh);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), kUpdater);
        // Writing the fresh file must not go through a link into the own updater elsewhere.
        QCOMPARE(program.readFile("own-updater"), QByteArray("an own updater"));
        if (freshStarted) {
            QCOMPARE(m_exits, 1);
            QCOMPARE(desktop.started.size(), 1);
            QCOMPARE(desktop.started.at(0).program, fresh);
        } else {
            QCOMPARE(m_exits, 0);
            QVERIFY(desktop.started.isEmpty());
            QVERIFY2(statusText(window).endsWith("could not be started."), qPrintable(statusText(window)));
        }
    }

    // The window stays with the reason; a path is shown as text, never as
    // markup, and when cut short it is whole in the tooltip.
    void presentUpdaterThatWillNotStart()
    {
        test::TempProgramFolder program;
        test::MessageRecorder boxes;
        test::DesktopRecorder desktop;
        // The recorded start reports failure.
        desktop.startResult = false;
        const QString folder = program.folder() + "/<b>a folder with a rather long name, and markup</b>";
        QVERIFY(QDir().mkpath(folder));
        ProgramPaths::setProgramFolderOverride(folder, "events");
        // An empty file is enough to count as a present updater.
        QFile(folder + "/FetchUpd.exe").open(QIODevice::WriteOnly);
        startUpdate();
        UpdaterWindow *window = openUpdaterWindow();
        QVERIFY(window);
        QCOMPARE(m_exits, 0);
        QCOMPARE(desktop.started.size(), 1);
        // Only one start is tried, and there is no exit.
        QVERIFY(statusText(window).endsWith("could not be started."));
        auto *label = window->findChild<QLabel *>("LBL_UPDATE");
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // The label ends inside the window, so a long status is cut short there.
        QVERIFY(label->geometry().right() < window->width());
        // The tooltip holds the whole path with the markup escaped.
        QVERIFY(label->toolTip().contains("&lt;b&gt;a folder with a rather long name, and markup&lt;/b&gt;"));
        QVERIFY(!label->toolTip().contains("<b>"));
    }

    void downloadsAndStarts()
    {
        test::TempProgramFolder program;
        test::MessageRecorder boxes;
        test::DesktopRecorder desktop;
        test::serveSigned(*m_server, m_signer, "/FETCHUPD.EXE", kUpdater);
        setUpdaterServerUrl(m_server->url("/FETCHUPD.EXE").toString());

        startUpdate();
        UpdaterWindow *window = openUpdaterWindow();
        QVERIFY(window);
        // Waits for the download to finish and for the exit.
        QTRY_COMPARE(m_exits, 1);
        QCOMPARE(labelText(window), QString("Completed.."));
        const QString updater = program.folder() + "/FetchUpd.exe";
        QCOMPARE(desktop.started.size(), 1);
        QCOMPARE(desktop.started.at(0).program, updater);
        QCOMPARE(program.readFile("FetchUpd.exe"), kUpdater);
        QVERIFY(!program.readFile("UPDATE.CFG").isEmpty());
        // A successful download shows no box of its own.
        QCOMPARE(boxes.shown.size(), 1); // the confirmation only
    }

    void wronglySignedStartsNothing()
    {
        test::TempProgramFolder program;
        test::MessageRecorder boxes;
        test::DesktopRecorder desktop;
        // A signer whose key the program does not hold, so the signature check must fail.
        const test::TestSigner stranger;
        test::serveSigned(*m_server, stranger, "/FETCHUPD.EXE", kUpdater);
        setUpdaterServerUrl(m_server->url("/FETCHUPD.EXE").toString());

        startUpdate();
        UpdaterWindow *window = openUpdaterWindow();
        QVERIFY(window);
        QTRY_VERIFY(labelText(window).startsWith("Sorry server returned error..\n"));
        // The whole status names the signature as the cause.
        QVERIFY(statusText(window).contains("signature"));
        QVERIFY(desktop.started.isEmpty());
        QCOMPARE(m_exits, 0);
        QVERIFY(!fileAttrExists(program.folder() + "/FetchUpd.exe"));
        // The rejected download leaves nothing on disk; only the hand-off file remains.
        QCOMPARE(entriesOf(program.folder()), QStringList{"UPDATE.CFG"});
    }

    // No server chosen: the fallback (row 1) is taken; a chosen row wins.
    // Without a key nothing is fetched, so no test reaches a real host even
    // when the build names one; the default hosts fail at once by name.
    void serverInUse_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("used");
        // -1 means no choice is made, so row 1, the fallback, is used.
        QTest::newRow("none chosen: fallback") << -1 << 1;
        QTest::newRow("default chosen") << 0 << 0;
        QTest::newRow("archive chosen") << 2 << 2;
    }
    void serverInUse()
    {
        QFETCH(int, chosen);
        QFETCH(int, used);
        test::TempProgramFolder program;
        test::MessageRecorder boxes;
        test::DesktopRecorder desktop;
        // An empty key means nothing is fetched, as the comment above this test says.
        setUpdaterPublicKeyOverride(QByteArray());
        if (chosen >= 0)
            QVERIFY(chooseUpdaterServer(chosen));
        // Opens the window directly, without the confirmation box.
        UpdaterWindow *window = showUpdaterWindow();
        const QString url = updaterServers().at(used).url;
        QCOMPARE(updaterServerUrl(), url);
        QTRY_VERIFY(labelText(window).startsWith("Sorry server returned error..\n"));
        const QString host = QUrl(url).host();
        // Hosts under ".invalid" never resolve, so the error names the host.
        if (host.endsWith(".invalid"))
            QVERIFY2(statusText(window).contains(host), qPrintable(statusText(window)));
        QVERIFY(desktop.started.isEmpty());
    }

    void oneWindowAtATime()
    {
        test::TempProgramFolder program;
        UpdaterWindow *first = showUpdaterWindow();
        // A second call returns the window that is already open instead of making a new one.
        UpdaterWindow *second = showUpdaterWindow();
        QCOMPARE(first, second);
    }

    void handOffFileThatCannotBeWritten()
    {
        test::TempProgramFolder program;
        test::MessageRecorder boxes;
        test::DesktopRecorder desktop;
        // The hand-off file cannot be written anywhere.
        program.makeUnwritable();
        startUpdate();
        // The first box is the confirmation and the second reports the failure.
        QCOMPARE(boxes.shown.size(), 2);
        QCOMPARE(boxes.shown.at(1).icon, MessageIcon::Critical);
        QVERIFY(boxes.shown.at(1).text.startsWith("The update cannot start: "));
        // The flow stops before any window, start or exit.
        QVERIFY(!openUpdaterWindow());
        QVERIFY(desktop.started.isEmpty());
        QCOMPARE(m_exits, 0);
    }
};

QTEST_MAIN(TestUpdaterWindow)
#include "tst_updaterwindow.moc"
