/*
 * Drives FeedDownloader against a loopback HTTP server that plays scripted answers, with set
 * statuses, headers, cut-offs, stalls, delays and chunking, and checks each result the downloader
 * emits through finished: ok with exactly the served bytes, or a failure whose reason is fixed
 * wording. The server m_server lives for the whole class, so each slot serves its answer at a path
 * of its own before asking for it. Limits such as the maximum size, the stall time-out and the
 * total time-out are set on a downloader before its request, and fetch() waits on a QSignalSpy for
 * the single completion.
 */
#include "calendar/feed/feeddownloader.h"
#include "support/feedfixture.h"
#include "support/httpserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tidemark;
using test::answer;
using test::HttpResponse;
using test::LoopbackHttpServer;

// Both types travel in QVariant: the result as the finished signal's argument, read back with
// value<>(), and HttpResponse as a QTest data column.
Q_DECLARE_METATYPE(tidemark::FeedDownloadResult)
Q_DECLARE_METATYPE(tidemark::test::HttpResponse)

namespace {

QByteArray realWeek()
{
    // A real week of events, used where the body must pass the downloader's check for a closing
    // </weeklyevents> tag.
    return test::readTestData(QStringLiteral("ff-week-2025-06-08.xml"));
}

// Runs one request and waits for its one completion.
FeedDownloadResult fetch(FeedDownloader &d, const QString &address, int waitMs = 10000)
{
    // The spy exists before request() so a completion it queues cannot be missed; a time-out, or a
    // count other than one, yields a result whose reason is the marker below, which no test
    // expects.
    QSignalSpy spy(&d, &FeedDownloader::finished);
    d.request(address);
    if (!spy.wait(waitMs) || spy.size() != 1) {
        FeedDownloadResult none;
        none.reason = QStringLiteral("(no completion)");
        return none;
    }
    // takeFirst() gives the argument list of the one emission; argument 0 is the result.
    return spy.takeFirst().at(0).value<FeedDownloadResult>();
}

} // namespace

class TestFeedDownloader : public QObject
{
    Q_OBJECT
    LoopbackHttpServer m_server;

    // Serves response at a path of the current data row's own.
    QString serveRow(const char *folder, const HttpResponse &response)
    {
        // Row "cut short" in folder "f" gives "/f/cut-short", so rows never share a path and
        // requestCount() counts only this row.
        const QString path = QLatin1Char('/') + QLatin1String(folder) + QLatin1Char('/') +
                             QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        m_server.setResponse(path, response);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Registered at run time so QSignalSpy can hold the result argument.
        qRegisterMetaType<FeedDownloadResult>();
        QVERIFY(m_server.start());
    }

    void wholeWeekArrivesFresh()
    {
        const HttpResponse r = answer(200, "OK", realWeek());
        m_server.setResponse(QStringLiteral("/week"), r);
        FeedDownloader d;
        const FeedDownloadResult result = fetch(d, m_server.url(QStringLiteral("/week")).toString());
        QVERIFY2(result.ok, qPrintable(result.reason));
        QCOMPARE(result.bytes, r.body);
        // Once finished has fired, nothing is left pending.
        QVERIFY(!d.isPending());
        // Asked past any cache on the way.
        QVERIFY(m_server.requestHeaders(QStringLiteral("/week"))
                    .last()
                    .toLower()
                    .contains("cache-control: no-cache"));
    }

    void failuresInOurWords_data()
    {
        QTest::addColumn<HttpResponse>("response");
        QTest::addColumn<QString>("reason");
        // The reason uses the standard phrase for the code, not the server's text: "Slow Down"
        // comes back as "Too Many Requests", and 599, having no standard phrase, shows the number
        // alone without the server's markup.
        QTest::newRow("404") << answer(404, "Not Found", "x") << "server answered 404 Not Found";
        QTest::newRow("429") << answer(429, "Slow Down", "x") << "server answered 429 Too Many Requests";
        QTest::newRow("500") << answer(500, "Oops", "x") << "server answered 500 Internal Server Error";
        QTest::newRow("unusual status") << answer(599, "<b>odd</b>", "x") << "server answered 599";
        HttpResponse cut = answer(200, "OK", QByteArray(1500, 'a'));
        // 1500 bytes are announced but the connection closes after 1000, so the reason gives both
        // counts.
        cut.cutAfterBytes = 1000;
        QTest::newRow("cut short")
            << cut << "the calendar was cut short (the connection closed after 1000 of 1500 bytes)";
        HttpResponse big = answer(200, "OK", QByteArray(3000, 'a'));
        // With setMaxBytes(2048) the limit reads as "2 KiB", and the announced Content-Length of
        // 3000 is named as the size.
        QTest::newRow("announced too large") << big << "answer larger than 2 KiB (3000 bytes)";
        big.sendContentLength = false;
        // Without a length the total is unknown, so the reason only says it passed the 2048-byte
        // limit.
        QTest::newRow("grows too large") << big << "answer larger than 2 KiB (more than 2048 bytes)";
        HttpResponse toInvalid = answer(302, "Found", "x");
        toInvalid.headers.append(
            qMakePair(QByteArray("Location"), QByteArray("http://feeds.example.invalid/week")));
        // Names under .invalid are refused as host not found, also when reached through a
        // redirect.
        QTest::newRow("redirect to a reserved name") << toInvalid << "host not found";
        HttpResponse toFile = answer(302, "Found", "x");
        toFile.headers.append(qMakePair(QByteArray("Location"), QByteArray("file:///etc/passwd")));
        // A redirect from plain http to a file: address counts as less safe and is refused.
        QTest::newRow("redirect to a file") << toFile << "redirected to a less safe address";
    }
    void failuresInOurWords()
    {
        QFETCH(HttpResponse, response);
        QFETCH(QString, reason);
        const QString path = serveRow("f", response);
        FeedDownloader d;
        // Only the size rows come near this limit; the others fail first.
        d.setMaxBytes(2048);
        const QString address = m_server.url(path).toString();
        const FeedDownloadResult result = fetch(d, address);
        QVERIFY(!result.ok);
        QCOMPARE(result.reason, reason);
        // failureStatus() appends, in parentheses, the address that was asked for, also on the
        // redirect rows.
        QCOMPARE(result.failureStatus(),
                 QStringLiteral("Download failed: ") + reason + QStringLiteral(" (") + address + ')');
        // A failure carries no bytes, not even the part that had arrived.
        QVERIFY(result.bytes.isEmpty());
    }

    // What a hostile or broken server sends, at the real limits: each ends
    // at once, in words that say what went wrong, and only a whole week is
    // taken (empty reason).
    void misbehavingServers_data()
    {
        QTest::addColumn<HttpResponse>("response");
        QTest::addColumn<QString>("reason");
        const QByteArray week = realWeek();
        const QString noEnd =
            QStringLiteral("the calendar was cut short (its closing </weeklyevents> tag never came)");
        HttpResponse noLength = answer(200, "OK", week);
        noLength.sendContentLength = false;
        // With no length and a close after 5000 bytes, the cut can only show as the missing
        // closing tag.
        noLength.cutAfterBytes = 5000;
        QTest::newRow("no length, closed mid-week") << noLength << noEnd;
        // The length matches the half that is sent, so the transfer itself is whole; the week is
        // still refused for its missing end.
        QTest::newRow("length of half the week") << answer(200, "OK", week.left(week.size() / 2)) << noEnd;
        HttpResponse shortBody = answer(200, "OK", week);
        shortBody.cutAfterBytes = 5000;
        // Here the length is known, so the shortfall is reported in bytes instead of by the tag.
        QTest::newRow("body shorter than its length")
            << shortBody
            << QStringLiteral("the calendar was cut short (the connection closed after 5000 of %1 bytes)")
                   .arg(week.size());
        QTest::newRow("start tag cut")
            << answer(200, "OK", "<?xml version=\"1.0\"?>\n<weeklyevents") << noEnd;
        // The text of a week ends at a NUL; its bytes still close the week.
        QByteArray withNul = week;
        // The NUL goes before the first <event> at or after offset 2000; success with bytes equal
        // to the body shows that both the tag check and the result work on bytes, not on a C
        // string.
        withNul.insert(withNul.indexOf("<event>", 2000), '\0');
        QTest::newRow("NUL before the end") << answer(200, "OK", withNul) << QString();
        // A self-closing empty week, and a closing tag with a blank before its bracket, both count
        // as complete.
        QTest::newRow("empty week") << answer(200, "OK", "<weeklyevents/>") << QString();
        QTest::newRow("closing tag with a blank")
            << answer(200, "OK", "<weeklyevents>\n</weeklyevents >") << QString();
        // One row per encoding, each named after it, with a body that was never compressed.
        for (const char *encoding : {"gzip", "deflate"}) {
            HttpResponse packed = answer(200, "OK", "this is not packed at all, whatever the header says");
            packed.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray(encoding)));
            QTest::newRow(encoding) << packed
                                    << QStringLiteral("the server's compressed answer could not be unpacked");
        }
        HttpResponse hugeHeader = answer(200, "OK", week);
        // A single header line of 1 MiB; the kept-alive row checks that the same failure comes
        // when the server leaves the connection open.
        hugeHeader.headers.append(qMakePair(QByteArray("X-Filler"), QByteArray(1024 * 1024, 'a')));
        const QString unread = QStringLiteral("the server's answer header is too large or malformed");
        QTest::newRow("1 MiB header") << hugeHeader << unread;
        hugeHeader.keepAlive = true;
        QTest::newRow("1 MiB header, kept alive") << hugeHeader << unread;
        HttpResponse endless = answer(200, "OK", QByteArray());
        endless.endlessChunked = true;
        // This slot calls no setMaxBytes(), so the default 32 MiB limit, 33554432 bytes, ends the
        // endless chunked body.
        QTest::newRow("endless chunks")
            << endless << QStringLiteral("answer larger than 32 MiB (more than 33554432 bytes)");
    }
    void misbehavingServers()
    {
        QFETCH(HttpResponse, response);
        QFETCH(QString, reason);
        const QString path = serveRow("m", response);
        FeedDownloader d;
        // Well within the stall time-out: "no data received" is no answer here.
        const FeedDownloadResult result = fetch(d, m_server.url(path).toString(), 20000);
        QCOMPARE(result.reason, reason);
        // An empty reason means success, and success must bring back exactly the served body.
        QCOMPARE(result.ok, reason.isEmpty());
        if (result.ok)
            QCOMPARE(result.bytes, response.body);
        // One request per path: nothing is retried.
        QCOMPARE(m_server.requestCount(path), 1);
    }

    void redirectFollowed()
    {
        m_server.setResponse(QStringLiteral("/moved-target"), answer(200, "OK", "the week"));
        HttpResponse moved = answer(301, "Moved Permanently", "x");
        moved.headers.append(
            qMakePair(QByteArray("Location"), m_server.url(QStringLiteral("/moved-target")).toEncoded()));
        m_server.setResponse(QStringLiteral("/moved"), moved);
        FeedDownloader d;
        const FeedDownloadResult result = fetch(d, m_server.url(QStringLiteral("/moved")).toString());
        QVERIFY2(result.ok, qPrintable(result.reason));
        QCOMPARE(result.bytes, QByteArray("the week"));
    }

    // A redirect is judged against the hop that answered with it: an https
    // hop never hands over to plain http, even after an upgrade from http.
    void redirectsNeverDowngrade_data()
    {
        QTest::addColumn<QStringList>("chain"); // "s" for the TLS server, "p" for plain
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("reason"); // empty: the body arrives
        QTest::newRow("https") << QStringList{"s"} << true << "";
        QTest::newRow("https, untrusted")
            << QStringList{"s"} << false << "the secure connection could not be set up";
        QTest::newRow("https to https") << QStringList{"s", "s"} << true << "";
        QTest::newRow("http to https") << QStringList{"p", "s"} << true << "";
        QTest::newRow("https to http")
            << QStringList{"s", "p"} << true << "redirected to a less safe address";
        QTest::newRow("http to https to http")
            << QStringList{"p", "s", "p"} << true << "redirected to a less safe address";
    }
    void redirectsNeverDowngrade()
    {
        QFETCH(QStringList, chain);
        QFETCH(bool, trusted);
        QFETCH(QString, reason);
        // A TLS server made for this row; "s" hops use it and "p" hops use m_server.
        LoopbackHttpServer secure;
        QVERIFY(secure.startTls());
        const QString tag =
            QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        // Hop i answers at /tag/i; the last hop serves the body.
        for (qsizetype i = chain.size() - 1; i >= 0; --i) {
            // Each hop i redirects to hop i + 1 on its chosen server: {"p", "s", "p"} gives plain
            // /tag/0 pointing to TLS /tag/1, which points to plain /tag/2 holding the body.
            LoopbackHttpServer &server = chain[i] == QLatin1String("s") ? secure : m_server;
            const QString path = QStringLiteral("/%1/%2").arg(tag).arg(i);
            if (i == chain.size() - 1) {
                server.setResponse(path, answer(200, "OK", "the week"));
                continue;
            }
            LoopbackHttpServer &next = chain[i + 1] == QLatin1String("s") ? secure : m_server;
            HttpResponse moved = answer(302, "Found", "x");
            moved.headers.append(qMakePair(
                QByteArray("Location"), next.url(QStringLiteral("/%1/%2").arg(tag).arg(i + 1)).toEncoded()));
            server.setResponse(path, moved);
        }
        FeedDownloader d;
        // Without the loopback certificate the TLS handshake fails, which is what the untrusted
        // row expects.
        if (trusted)
            d.setExtraCaCertificates({LoopbackHttpServer::certificate()});
        LoopbackHttpServer &first = chain[0] == QLatin1String("s") ? secure : m_server;
        const FeedDownloadResult result = fetch(d, first.url(QStringLiteral("/%1/0").arg(tag)).toString());
        if (reason.isEmpty()) {
            QVERIFY2(result.ok, qPrintable(result.reason));
            QCOMPARE(result.bytes, QByteArray("the week"));
            return;
        }
        QVERIFY(!result.ok);
        // startsWith lets the reason carry detail after the expected words.
        QVERIFY2(result.reason.startsWith(reason), qPrintable(result.reason));
        // Refused before the less safe hop was asked.
        if (chain.last() == QLatin1String("p") && chain.size() > 1)
            QCOMPARE(m_server.requestCount(QStringLiteral("/%1/%2").arg(tag).arg(chain.size() - 1)), 0);
    }

    // A loop ends after ten hops, in our words; ten hops that end are followed.
    void redirectLoopFails()
    {
        HttpResponse loop = answer(302, "Found", "x");
        loop.headers.append(qMakePair(QByteArray("Location"), QByteArray("/loop")));
        // /loop redirects to itself.
        m_server.setResponse(QStringLiteral("/loop"), loop);
        for (int i = 0; i < 10; ++i) {
            HttpResponse hop = answer(301, "Moved Permanently", "x");
            hop.headers.append(
                qMakePair(QByteArray("Location"), QByteArray("/hop") + QByteArray::number(i + 1)));
            m_server.setResponse(QStringLiteral("/hop%1").arg(i), hop);
        }
        // /hop0 through /hop9 are ten redirects ending at /hop10, the most that is followed.
        m_server.setResponse(QStringLiteral("/hop10"), answer(200, "OK", "the week"));
        FeedDownloader d;
        FeedDownloadResult result = fetch(d, m_server.url(QStringLiteral("/loop")).toString());
        QVERIFY(!result.ok);
        QCOMPARE(result.reason, QStringLiteral("too many redirects"));
        // The first request plus ten followed redirects make 11; the eleventh redirect is refused,
        // not followed.
        QCOMPARE(m_server.requestCount(QStringLiteral("/loop")), 11);
        // The same downloader is reused after the failure.
        result = fetch(d, m_server.url(QStringLiteral("/hop0")).toString());
        QVERIFY2(result.ok, qPrintable(result.reason));
        QCOMPARE(result.bytes, QByteArray("the week"));
    }

    // A transfer that keeps trickling never stalls, but it still ends.
    void tricklingTransferEnds()
    {
        // The default total time-out is two minutes (120000 ms).
        QCOMPARE(FeedDownloader().totalTimeout(), 120000);
        HttpResponse r = answer(200, "OK", QByteArray(100, 'a'));
        r.chunkSize = 1;
        // One byte every 100 ms takes about 10 s for 100 bytes; each gap is far below the 1000 ms
        // stall time-out, so only the 700 ms total limit can end it.
        r.chunkDelayMs = 100;
        m_server.setResponse(QStringLiteral("/trickle"), r);
        FeedDownloader d;
        d.setStallTimeout(1000);
        d.setTotalTimeout(700);
        QElapsedTimer clock;
        clock.start();
        const FeedDownloadResult result = fetch(d, m_server.url(QStringLiteral("/trickle")).toString());
        QVERIFY(!result.ok);
        QCOMPARE(result.reason, QStringLiteral("the transfer did not complete within 700 milliseconds"));
        // Well under the 10 s the body needs, so the downloader stops at the limit rather than
        // waiting for the end.
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!d.isPending());
    }

    // A small compressed answer that unpacks past the limit fails as well.
    void compressionBombStopped()
    {
        const QByteArray unpacked(200000, 'a');
        // qCompress puts a 4-byte length before its zlib data; mid(4) drops it.
        HttpResponse packed = answer(200, "OK", qCompress(unpacked).mid(4)); // a zlib stream
        packed.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
        // The packed answer is under the limit, so only its unpacked size of 200000 bytes can trip
        // it.
        QVERIFY(packed.body.size() < 2048);
        m_server.setResponse(QStringLiteral("/packed"), packed);
        FeedDownloader d;
        d.setMaxBytes(2048);
        const FeedDownloadResult result = fetch(d, m_server.url(QStringLiteral("/packed")).toString());
        QVERIFY(!result.ok);
        QCOMPARE(result.reason, QStringLiteral("answer larger than 2 KiB (more than 2048 bytes)"));
        // With a 32 MiB limit the same answer unpacks whole.
        d.setMaxBytes(qint64(32) * 1024 * 1024);
        const FeedDownloadResult whole = fetch(d, m_server.url(QStringLiteral("/packed")).toString());
        QVERIFY2(whole.ok, qPrintable(whole.reason));
        QCOMPARE(whole.bytes, unpacked);
    }

    void stalledTransferTimesOut()
    {
        HttpResponse r = answer(200, "OK", QByteArray(4000, 'a'));
        // After 100 of the 4000 bytes the server sends nothing more.
        r.stallAfterBytes = 100;
        m_server.setResponse(QStringLiteral("/stall"), r);
        FeedDownloader d;
        d.setStallTimeout(300);
        const FeedDownloadResult result = fetch(d, m_server.url(QStringLiteral("/stall")).toString());
        QVERIFY(!result.ok);
        QCOMPARE(result.reason, QStringLiteral("no data received for 300 milliseconds"));
        // failureStatus() needs only the address and reason fields, so a hand-made result checks
        // its wording.
        FeedDownloadResult named;
        named.address = QStringLiteral("https://a.example/w");
        named.reason = QStringLiteral("no data received for 30 seconds");
        QCOMPARE(named.failureStatus(),
                 QStringLiteral("Download failed: no data received for 30 seconds (https://a.example/w)"));
    }

    // Every piece resets the wait: a transfer slower in total than the
    // time-out completes while it keeps moving.
    void slowTransferCompletes()
    {
        HttpResponse r = answer(200, "OK", realWeek());
        // size / 8 + 1 splits the week into at most 8 chunks; with 100 ms between them the
        // transfer takes about 800 ms, twice the 400 ms time-out, while no single gap exceeds it.
        r.chunkSize = r.body.size() / 8 + 1;
        r.chunkDelayMs = 100;
        m_server.setResponse(QStringLiteral("/slow"), r);
        FeedDownloader d;
        d.setStallTimeout(400);
        const FeedDownloadResult result = fetch(d, m_server.url(QStringLiteral("/slow")).toString());
        QVERIFY2(result.ok, qPrintable(result.reason));
        QCOMPARE(result.bytes, r.body);
    }

    void onlyTheLatestRequestCompletes()
    {
        HttpResponse slow = answer(200, "OK", "old week");
        // The old answer is held back 300 ms, so it would arrive after the new one.
        slow.initialDelayMs = 300;
        m_server.setResponse(QStringLiteral("/old"), slow);
        m_server.setResponse(QStringLiteral("/new"), answer(200, "OK", "new week"));
        FeedDownloader d;
        QSignalSpy spy(&d, &FeedDownloader::finished);
        d.request(m_server.url(QStringLiteral("/old")).toString());
        // The second request replaces the first, whose answer is dropped.
        d.request(m_server.url(QStringLiteral("/new")).toString());
        QVERIFY(spy.wait(5000));
        QTest::qWait(600); // the old answer would have come by now
        QCOMPARE(spy.size(), 1);
        const auto result = spy.at(0).at(0).value<FeedDownloadResult>();
        QCOMPARE(result.bytes, QByteArray("new week"));
        QVERIFY(result.address.endsWith(QLatin1String("/new")));

        // An abandoned failure never reports either.
        d.request(QString());
        d.abandon();
        QTest::qWait(50);
        QCOMPARE(spy.size(), 1);
    }

    void addressesThatFailAtOnce_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << ""
                               << "the address is empty";
        QTest::newRow("blanks") << "   "
                                << "the address is empty";
        QTest::newRow("no scheme") << "feeds.example.com/week.xml"
                                   << "the address is not a valid http, https or file address";
        QTest::newRow("other scheme") << "ftp://127.0.0.1/week.xml"
                                      << "the address is not a valid http, https or file address";
        QTest::newRow("no host") << "http:///week.xml"
                                 << "the address is not a valid http, https or file address";
        QTest::newRow("malformed") << "http://[::1/week"
                                   << "the address is not a valid http, https or file address";
        QTest::newRow("remote file") << "file://server/share/week.xml"
                                     << "the address is not a valid http, https or file address";
        QTest::newRow("reserved name") << "https://feeds.tidemark.invalid/quarry/tallybook/index.php?t=forex"
                                       << "host not found";
        // Capitals and a trailing dot still match the reserved name.
        QTest::newRow("reserved name, capitals and dot") << "http://FEEDS.INVALID./x"
                                                         << "host not found";
        QTest::newRow("refused connection")
            << QStringLiteral("http://127.0.0.1:%1/week").arg(LoopbackHttpServer::closedPort())
            << "connection refused";
    }
    void addressesThatFailAtOnce()
    {
        QFETCH(QString, address);
        QFETCH(QString, reason);
        FeedDownloader d;
        QSignalSpy spy(&d, &FeedDownloader::finished);
        d.request(address);
        // Reported through the event loop, never from inside request().
        QCOMPARE(spy.size(), 0);
        // isPending() stays true until the queued failure is delivered.
        QVERIFY(d.isPending());
        QVERIFY(spy.wait(1000));
        const auto result = spy.at(0).at(0).value<FeedDownloadResult>();
        QVERIFY(!result.ok);
        QCOMPARE(result.reason, reason);
        QCOMPARE(result.address, address);
        const QString status = result.failureStatus();
        // A blank address leaves out the parenthesised address.
        if (address.trimmed().isEmpty())
            QCOMPARE(status, QStringLiteral("Download failed: ") + reason);
        else
            QCOMPARE(status,
                     QStringLiteral("Download failed: ") + reason + QStringLiteral(" (") + address + ')');
    }

    void fileAddresses()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("my week.xml"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(realWeek());
        f.close();
        FeedDownloader d;
        QSignalSpy spy(&d, &FeedDownloader::finished);
        // fromLocalFile() encodes the space in "my week.xml" as %20, which must lead back to the
        // same file.
        d.request(QUrl::fromLocalFile(path).toString());
        // File reads report through the event loop as well.
        QCOMPARE(spy.size(), 0);
        QVERIFY(spy.wait(2000));
        auto result = spy.at(0).at(0).value<FeedDownloadResult>();
        QVERIFY2(result.ok, qPrintable(result.reason));
        QCOMPARE(result.bytes, realWeek());

        result = fetch(d, QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.xml"))).toString());
        QCOMPARE(result.reason, QStringLiteral("file not found"));
        // A folder path is refused with its own reason.
        result = fetch(d, QUrl::fromLocalFile(dir.path()).toString());
        QCOMPARE(result.reason, QStringLiteral("the address names a folder, not a file"));
        // Devices and pipes are never read: /dev/zero would never end.
        result = fetch(d, QStringLiteral("file:///dev/zero"));
        QCOMPARE(result.reason, QStringLiteral("not a regular file"));
        // The limit holds for files too; their size is known, so the reason gives it exactly, and
        // a limit of 1000 reads as "1000 bytes", unlike 2048 as "2 KiB".
        d.setMaxBytes(1000);
        result = fetch(d, QUrl::fromLocalFile(path).toString());
        QCOMPARE(result.reason,
                 QStringLiteral("answer larger than 1000 bytes (%1 bytes)").arg(realWeek().size()));
    }
};

// Runs the slots under QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestFeedDownloader)
#include "tst_feeddownloader.moc"
