/*
 * Drives DownloadControl against a loopback HTTP server that serves the updater and, at the same
 * path with ".sig" appended, an Ed25519 signature made with the test's own key. Each test sets the
 * matching public key, calls beginDownload with an address and a target path, then waits on the
 * downloadComplete or downloadError spy. The outcome always arrives later through the event loop,
 * except for addresses that cannot be fetched, which are reported inside the call in a message
 * box. Desktop and message recorders collect program starts and boxes, and init swaps
 * ProgramExit's handler for a counter. A successful run therefore ends with one recorded start and
 * one counted exit, while a failure must leave the target folder empty and start nothing.
 */
#include "platform/programexit.h"
#include "support/httpserver.h"
#include "support/recorders.h"
#include "support/tempprogram.h"
#include "updater/downloadcontrol.h"
#include "updater/updatertesting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tidemark;
using test::HttpResponse;

using test::entriesOf;

namespace {
// A tiny shell script that exits 0; its size is the count downloadComplete must report, and the
// failure rows alter, replace or cut its signature.
const QByteArray kUpdater = "#!/bin/sh\n# stand-in updater\nexit 0\n";
} // namespace

class TestDownloadControl : public QObject
{
    Q_OBJECT
private:
    test::LoopbackHttpServer *m_server = nullptr;
    // One key pair serves the whole test object, so every test signs with the same key, while the
    // "other-key" row makes a fresh one.
    test::TestSigner m_signer;
    // Counts calls that would have ended the program; init resets it before each test.
    int m_exits = 0;

    // Serves body at path together with a signature from m_signer; file carries the response
    // options for the body, such as chunk size and delay.
    void serveSigned(const QString &path, const QByteArray &body, HttpResponse file = {})
    {
        test::serveSigned(*m_server, m_signer, path, body, file);
    }

private Q_SLOTS:
    void init()
    {
        // A fresh server per test keeps responses and request counts from one test out of the
        // next.
        m_server = new test::LoopbackHttpServer(this);
        QVERIFY(m_server->start());
        QVERIFY(m_signer.isValid());
        m_exits = 0;
        // Replaces the real process exit, so a finished download increments m_exits instead of
        // ending the test run.
        ProgramExit::setHandler([this](int) { ++m_exits; });
    }
    void cleanup()
    {
        ProgramExit::setHandler({});
        delete m_server;
        m_server = nullptr;
        // setBytes changes the default locale, so US English is put back for the tests after it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void setBytes_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<qint32>("bytes");
        QTest::addColumn<QString>("text");
        const QLocale en(QLocale::English, QLocale::UnitedStates);
        // The rows trace the unit steps: below 1024 the raw count with "Bytes", from 1024 KB, from
        // 1048576 MB and from 1073741824 GB, always with two decimals. 1048575 / 1024 = 1023.999
        // rounds to "1024.00" yet stays KB, because the byte count chooses the unit, not the
        // rounded figure. 2147483647 is just under 2 GB and rounds to "2.00".
        QTest::newRow("zero") << en << 0 << "0 Bytes";
        QTest::newRow("negative") << en << -5 << "-5 Bytes";
        QTest::newRow("1023") << en << 1023 << "1023 Bytes";
        QTest::newRow("1024") << en << 1024 << "1.00 KB";
        QTest::newRow("half a MB, no separator") << en << 524288 << "512.00 KB";
        QTest::newRow("1048575 rounds up, stays KB") << en << 1048575 << "1024.00 KB";
        QTest::newRow("1048576") << en << 1048576 << "1.00 MB";
        QTest::newRow("1.5 MB") << en << 1572864 << "1.50 MB";
        QTest::newRow("1073741824") << en << 1073741824 << "1.00 GB";
        QTest::newRow("largest") << en << 2147483647 << "2.00 GB";
        // The default locale decides the decimal sign, and no group separator is inserted, as
        // "1024,00" shows.
        QTest::newRow("comma locale") << QLocale(QLocale::German, QLocale::Germany) << 1536 << "1,50 KB";
        QTest::newRow("comma locale, thousands")
            << QLocale(QLocale::German, QLocale::Germany) << 1048575 << "1024,00 KB";
    }
    void setBytes()
    {
        QFETCH(QLocale, locale);
        QFETCH(qint32, bytes);
        QFETCH(QString, text);
        QLocale::setDefault(locale);
        QCOMPARE(DownloadControl::setBytes(bytes), text);
    }

    void progressLines_data()
    {
        QTest::addColumn<bool>("announceLength");
        QTest::addColumn<QStringList>("mustSee");
        QTest::addColumn<qint32>("maxBytes");
        // Without a Content-Length header no progress line is sent at all and downloadComplete
        // reports 0 as the length; with the header it reports 8.
        QTest::newRow("no length announced: no line at all") << false << QStringList() << 0;
        // Percentages are rounded to whole numbers: 1 of 8 is 12.5 and shows as 12, while 3 of 8
        // is 37.5 and shows as 38.
        QTest::newRow("8 bytes one by one")
            << true
            << QStringList{" FileSize : 1 Bytes to 8 Bytes with progress , 12% complete.",
                           " FileSize : 3 Bytes to 8 Bytes with progress , 38% complete.",
                           " FileSize : 8 Bytes to 8 Bytes with progress , 100% complete."}
            << 8;
    }
    void progressLines()
    {
        QFETCH(bool, announceLength);
        QFETCH(QStringList, mustSee);
        QFETCH(qint32, maxBytes);
        test::DesktopRecorder desktop;
        QTemporaryDir dir;
        HttpResponse slow;
        slow.sendContentLength = announceLength;
        slow.chunkSize = 1;
        // Qt passes on at most one progress notification per 100 ms.
        slow.chunkDelayMs = 250;
        serveSigned("/FETCHUPD.EXE", "12345678", slow);

        DownloadControl control;
        control.setPublicKey(m_signer.publicKey());
        QSignalSpy progress(&control, &DownloadControl::downloadProgress);
        QSignalSpy complete(&control, &DownloadControl::downloadComplete);
        const QString target = dir.path() + "/FetchUpd.exe";
        control.beginDownload(m_server->url("/FETCHUPD.EXE").toString(), target);
        QVERIFY(complete.wait(10000));

        QStringList lines;
        for (const QList<QVariant> &args : progress)
            lines << args.at(0).toString();
        // Only the listed lines are required and others may appear between them, so only the
        // no-length case needs an exact comparison.
        if (mustSee.isEmpty())
            QCOMPARE(lines, QStringList());
        for (const QString &line : mustSee)
            QVERIFY2(lines.contains(line), qPrintable(lines.join('|')));
        QCOMPARE(complete.at(0).at(0).value<qint32>(), maxBytes);
        QCOMPARE(complete.at(0).at(1).toString(), target);
    }

    // The whole road: fetched fresh, verified, written whole and executable,
    // announced, then started with its path as one argument, then the end.
    void success()
    {
        test::DesktopRecorder desktop;
        test::MessageRecorder boxes;
        QTemporaryDir dir;
        serveSigned("/FETCHUPD.EXE", kUpdater);
        const QString target = dir.path() + "/FetchUpd.exe";

        DownloadControl control;
        control.setPublicKey(m_signer.publicKey());
        QSignalSpy errors(&control, &DownloadControl::downloadError);
        // The lambda records how many starts and exits had happened when downloadComplete fired;
        // both must be 0, so completion is announced before the updater is started and the program
        // ends.
        int startedAtComplete = -1;
        int exitsAtComplete = -1;
        QSignalSpy complete(&control, &DownloadControl::downloadComplete);
        connect(&control, &DownloadControl::downloadComplete, this, [&] {
            startedAtComplete = desktop.started.size();
            exitsAtComplete = m_exits;
        });
        control.beginDownload(m_server->url("/FETCHUPD.EXE").toString(), target);
        QVERIFY(complete.wait(5000));

        QCOMPARE(complete.size(), 1);
        QCOMPARE(complete.at(0).at(0).value<qint32>(), kUpdater.size());
        QCOMPARE(complete.at(0).at(1).toString(), target);
        QCOMPARE(startedAtComplete, 0);
        QCOMPARE(exitsAtComplete, 0);
        QCOMPARE(desktop.started.size(), 1);
        QCOMPARE(desktop.started.at(0).program, target);
        // The saved file itself is the program started, with no arguments passed.
        QVERIFY(desktop.started.at(0).arguments.isEmpty());
        QCOMPARE(m_exits, 1);
        QVERIFY(errors.isEmpty());
        QVERIFY(boxes.shown.isEmpty());

        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), kUpdater);
        // The file reads back whole and is executable by its owner, and the folder holds nothing
        // else, so no partial or temporary file is left behind.
        QVERIFY(saved.permissions() & QFileDevice::ExeOwner);
        QCOMPARE(entriesOf(dir.path()), QStringList{"FetchUpd.exe"});

        // The body request must carry Cache-Control: no-cache, and the signature is fetched
        // exactly once.
        const QByteArray request = m_server->requestHeaders("/FETCHUPD.EXE").value(0).toLower();
        QVERIFY2(request.contains("cache-control: no-cache"), request.constData());
        QCOMPARE(m_server->requestCount("/FETCHUPD.EXE.sig"), 1);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reason");
        // Each row names a setup and a fragment that the error text must contain. With "404"
        // nothing is served at the path, so the server's Not Found reason is passed on.
        QTest::newRow("404") << "404"
                             << "Not Found";
        QTest::newRow("zero-byte body") << "empty"
                                        << "The server sent an empty file.";
        QTest::newRow("missing signature") << "no-sig"
                                           << "No signature could be fetched from http://127.0.0.1";
        QTest::newRow("signed by another key") << "other-key"
                                               << "does not match the maker's key";
        QTest::newRow("signature of other bytes") << "other-bytes"
                                                  << "does not match the maker's key";
        // left(63) drops the last byte of a valid 64-byte signature, and the message states both
        // lengths.
        QTest::newRow("signature cut short") << "short-sig"
                                             << "is 63 bytes long instead of 64";
        // setMaxBytes(16) makes the 36-byte script too large.
        QTest::newRow("bigger than an updater can be") << "too-big"
                                                       << "is larger than 16 Bytes";
        // One byte every 100 ms means the 36-byte script would take about 3.6 seconds, so only the
        // 500 ms total limit can stop it.
        QTest::newRow("trickles in for ever") << "trickle"
                                              << "The download did not complete within 0.5 seconds.";
        QTest::newRow("no key to check with") << "no-key"
                                              << "no key";
    }
    // Nothing unverified ever reaches the disk or gets started.
    void failures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        test::DesktopRecorder desktop;
        test::MessageRecorder boxes;
        QTemporaryDir dir;
        const QString path = "/FETCHUPD.EXE";
        if (setup == "empty") {
            serveSigned(path, QByteArray());
        } else if (setup == "trickle") {
            // Never silent long enough to stall, never done either.
            HttpResponse slow;
            slow.chunkSize = 1;
            slow.chunkDelayMs = 100;
            serveSigned(path, kUpdater, slow);
        } else if (setup != "404") {
            serveSigned(path, kUpdater);
            // The signature response varies by row; "too-big" and "no-key" fall to the last branch
            // and get a correct signature, so only their own limit or missing key can fail them.
            HttpResponse sig;
            if (setup == "no-sig") {
                sig.status = 404;
                sig.reason = "Not Found";
            } else if (setup == "other-key")
                sig.body = test::TestSigner().sign(kUpdater);
            else if (setup == "other-bytes")
                sig.body = m_signer.sign(kUpdater + "x");
            else if (setup == "short-sig")
                sig.body = m_signer.sign(kUpdater).left(63);
            else
                sig.body = m_signer.sign(kUpdater);
            m_server->setResponse(path + ".sig", sig);
        }

        DownloadControl control;
        // An empty key leaves nothing to verify with, so the download must fail before any request
        // is made.
        control.setPublicKey(setup == "no-key" ? QByteArray() : m_signer.publicKey());
        if (setup == "too-big")
            control.setMaxBytes(16);
        if (setup == "trickle")
            control.setTotalTimeout(500);
        QSignalSpy errors(&control, &DownloadControl::downloadError);
        QSignalSpy complete(&control, &DownloadControl::downloadComplete);
        const QString target = dir.path() + "/FetchUpd.exe";
        control.beginDownload(m_server->url(path).toString(), target);
        QVERIFY(errors.wait(5000));

        // Exactly one error is emitted, carrying the target path first and the reason second.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), target);
        QVERIFY2(errors.at(0).at(1).toString().contains(reason), qPrintable(errors.at(0).at(1).toString()));
        QVERIFY(complete.isEmpty());
        QCOMPARE(entriesOf(dir.path()), QStringList());
        QVERIFY(desktop.started.isEmpty());
        QCOMPARE(m_exits, 0);
        QVERIFY(boxes.shown.isEmpty());
        // isBusy reports false once the failure has been announced.
        QVERIFY(!control.isBusy());
        // Without a key nothing is even asked for.
        if (setup == "no-key")
            QCOMPARE(m_server->requestCount(path), 0);
    }

    void reservedDomainFailsAtOnce()
    {
        QTemporaryDir dir;
        DownloadControl control;
        control.setPublicKey(m_signer.publicKey());
        QSignalSpy errors(&control, &DownloadControl::downloadError);
        QElapsedTimer clock;
        clock.start();
        control.beginDownload("https://download.tidemark.invalid/FETCHUPD.EXE", dir.path() + "/FetchUpd.exe");
        QVERIFY(errors.isEmpty()); // the outcome never arrives inside the call
        QVERIFY(errors.wait(2000));
        // The error arrives within 500 ms and names both the host and the rule it breaks.
        QVERIFY(clock.elapsed() < 500);
        QVERIFY(errors.at(0).at(1).toString().contains("download.tidemark.invalid"));
        QVERIFY(errors.at(0).at(1).toString().contains(".invalid is a reserved domain"));
    }

    void addressThatCannotBeFetched_data()
    {
        QTest::addColumn<QString>("address");
        // The rows are an empty address, one with no scheme, an FTP address and a local file; none
        // of them uses http or https.
        QTest::newRow("empty") << "";
        QTest::newRow("no scheme") << "download/FETCHUPD.EXE";
        QTest::newRow("ftp") << "ftp://127.0.0.1/FETCHUPD.EXE";
        QTest::newRow("local file") << "file:///bin/sh";
    }
    void addressThatCannotBeFetched()
    {
        QFETCH(QString, address);
        test::MessageRecorder boxes;
        QTemporaryDir dir;
        DownloadControl control;
        control.setPublicKey(m_signer.publicKey());
        QSignalSpy errors(&control, &DownloadControl::downloadError);
        QSignalSpy complete(&control, &DownloadControl::downloadComplete);
        control.beginDownload(address, dir.path() + "/FetchUpd.exe");
        // These are refused inside the call with one critical box titled Warning, whose text
        // starts with error 301 and the method name; the 50 ms wait then shows that no signal
        // follows.
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.at(0).title, QString("Warning"));
        QCOMPARE(boxes.shown.at(0).icon, MessageIcon::Critical);
        QVERIFY(boxes.shown.at(0).text.startsWith(
            "301:Error in call to BeginDownload().\n\nError Description: "));
        QTest::qWait(50);
        QVERIFY(errors.isEmpty());
        QVERIFY(complete.isEmpty());
    }

    void unwritableFolderIsAFailure()
    {
        test::DesktopRecorder desktop;
        test::MessageRecorder boxes;
        test::TempProgramFolder program;
        serveSigned("/FETCHUPD.EXE", kUpdater);
        // unusablePath gives a folder the file cannot be written to, so saving the file fails.
        const QString target = program.unusablePath() + "/FetchUpd.exe";
        DownloadControl control;
        control.setPublicKey(m_signer.publicKey());
        QSignalSpy errors(&control, &DownloadControl::downloadError);
        QSignalSpy complete(&control, &DownloadControl::downloadComplete);
        control.beginDownload(m_server->url("/FETCHUPD.EXE").toString(), target);
        QVERIFY(errors.wait(5000));

        QCOMPARE(errors.at(0).at(0).toString(), target);
        // The reason names the target with native separators, and the same reason appears in a box
        // titled Error after a fixed prefix.
        QVERIFY(errors.at(0).at(1).toString().contains(QDir::toNativeSeparators(target)));
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.at(0).title, QString("Error"));
        QCOMPARE(boxes.shown.at(0).icon, MessageIcon::Critical);
        QCOMPARE(boxes.shown.at(0).text, "Fail to Write new Update: " + errors.at(0).at(1).toString());
        QVERIFY(complete.isEmpty());
        QVERIFY(desktop.started.isEmpty());
        QCOMPARE(m_exits, 0);
    }

    void updaterThatCannotBeStartedKeepsTheProgram()
    {
        test::DesktopRecorder desktop;
        // Makes the recorded start report failure.
        desktop.startResult = false;
        QTemporaryDir dir;
        serveSigned("/FETCHUPD.EXE", kUpdater);
        DownloadControl control;
        control.setPublicKey(m_signer.publicKey());
        QSignalSpy errors(&control, &DownloadControl::downloadError);
        QSignalSpy complete(&control, &DownloadControl::downloadComplete);
        control.beginDownload(m_server->url("/FETCHUPD.EXE").toString(), dir.path() + "/FetchUpd.exe");
        QVERIFY(errors.wait(5000));
        // Completion is still announced because it comes before the start; the failed start then
        // adds an error, and the program is not ended.
        QCOMPARE(complete.size(), 1);
        QVERIFY(errors.at(0).at(1).toString().contains("could not be started"));
        QCOMPARE(desktop.started.size(), 1);
        QCOMPARE(m_exits, 0);
    }

    // A real process: the downloaded script runs from a folder whose name
    // holds a space, which only works when the path travels as one argument.
    void startsTheRealUpdater()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/Program Files/Tidemark Events";
        QVERIFY(QDir().mkpath(folder));
        // The script writes "started" and its argument count to a file beside itself; "$0" is its
        // own path, so the marker lands in the folder whose names hold spaces.
        const QByteArray script = "#!/bin/sh\necho \"started $#\" > \"$(dirname \"$0\")/updater ran\"\n";
        serveSigned("/FETCHUPD.EXE", script);
        DownloadControl control;
        control.setPublicKey(m_signer.publicKey());
        QSignalSpy complete(&control, &DownloadControl::downloadComplete);
        control.beginDownload(m_server->url("/FETCHUPD.EXE").toString(), folder + "/FetchUpd.exe");
        QVERIFY(complete.wait(5000));
        QCOMPARE(m_exits, 1);
        QFile marker(folder + "/updater ran");
        // The updater runs as its own process after the call returns, so the marker is polled for
        // up to 5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(marker.exists() && marker.size() > 0, 5000);
        QVERIFY(marker.open(QIODevice::ReadOnly));
        // "started 0" shows the script received no arguments.
        QCOMPARE(marker.readAll(), QByteArray("started 0\n"));
    }
};

// Only networking, files and processes are used, so no GUI application is created.
QTEST_GUILESS_MAIN(TestDownloadControl)
#include "tst_downloadcontrol.moc"
