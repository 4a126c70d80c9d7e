// Downloads that keep the feed's limits: the shared limiter defers a request
// that would ask too often, a 429 is reported with its Retry-After, and a
// saved copy's validators turn an unchanged feed into a 304.
#include "calendar/feed/feeddownloader.h"
#include "calendar/feed/requestlimiter.h"
#include "platform/clock.h"
#include "support/httpserver.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tidemark;
using namespace tidemark::test;

Q_DECLARE_METATYPE(tidemark::FeedDownloadResult)

namespace {

const QDateTime kStart(QDate(2026, 12, 13), QTime(9, 0), Qt::UTC);
const QString kPath = QStringLiteral("/week.xml");

HttpResponse week()
{
    return answer(200, "OK", "<weeklyevents></weeklyevents>",
                  {{"ETag", "\"v1\""}, {"Last-Modified", "Sun, 13 Dec 2026 08:00:00 GMT"}});
}

FeedDownloadResult fetch(FeedDownloader &downloader, const QString &address,
                         const FeedValidators &validators = FeedValidators())
{
    QSignalSpy finished(&downloader, &FeedDownloader::finished);
    downloader.request(address, validators);
    if (!finished.wait(10000))
        return {};
    return finished.at(0).at(0).value<FeedDownloadResult>();
}

} // namespace

class TestFeedLimits : public QObject
{
    Q_OBJECT

    LoopbackHttpServer *m_server = nullptr;

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<FeedDownloadResult>(); }
    void init()
    {
        Clock::setFixed(kStart);
        m_server = new LoopbackHttpServer;
        QVERIFY(m_server->start());
        m_server->setResponse(kPath, week());
    }
    void cleanup()
    {
        delete m_server;
        Clock::setFixed(QDateTime());
    }

    // Two downloaders, one limiter: the third request to the host waits for
    // its slot, says when, and runs once the clock gets there.
    void sharedLimiterDefers()
    {
        RequestLimiter limiter;
        FeedDownloader forex, energy;
        forex.setLimiter(&limiter);
        energy.setLimiter(&limiter);
        const QString address = m_server->url(kPath).toString();
        QVERIFY(fetch(forex, address).ok);
        Clock::advance(60 * 1000);
        QVERIFY(fetch(energy, address + QStringLiteral("?next")).ok);

        QSignalSpy deferred(&forex, &FeedDownloader::deferred);
        QSignalSpy finished(&forex, &FeedDownloader::finished);
        forex.request(address);
        QCOMPARE(deferred.size(), 1);
        QCOMPARE(deferred.at(0).at(0).toDateTime(), kStart.addSecs(300));
        QCOMPARE(forex.deferredUntil(), kStart.addSecs(300));
        QTest::qWait(200);
        QCOMPARE(m_server->requestCount(kPath), 2);
        QVERIFY(finished.isEmpty());

        Clock::advance(4 * 60 * 1000 - 1);
        QTest::qWait(100);
        QVERIFY(finished.isEmpty());
        Clock::advance(1);
        QVERIFY(finished.wait(10000));
        QVERIFY(finished.at(0).at(0).value<FeedDownloadResult>().ok);
        QCOMPARE(m_server->requestCount(kPath), 3);

        // A local file is never held back.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("w.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<weeklyevents/>");
        file.close();
        QVERIFY(fetch(energy, QUrl::fromLocalFile(file.fileName()).toString()).ok);
    }

    // A 429 is reported with what the calendar needs to obey it; holding the
    // host off is the calendar's own decision (tst_feedsession).
    void tooManyRequestsReported()
    {
        HttpResponse busy = answer(429, "Too Many Requests", "slow down");
        busy.headers = {{"Retry-After", "120"}};
        m_server->setResponse(kPath, busy);

        RequestLimiter limiter;
        FeedDownloader downloader;
        downloader.setLimiter(&limiter);
        const QString address = m_server->url(kPath).toString();
        const FeedDownloadResult first = fetch(downloader, address);
        QVERIFY(!first.ok);
        QCOMPARE(first.status, 429);
        QCOMPARE(first.retryAfter, QByteArray("120"));
        QCOMPARE(first.answeredBy, QUrl(address));
        QCOMPARE(first.failureStatus(),
                 QStringLiteral("Download failed: server answered 429 Too Many Requests (") + address + ')');
        QVERIFY(!limiter.heldOffUntil(QUrl(address)).isValid());
    }

    // A server that closes a kept-alive connection as the next request
    // comes would have that request sent twice, unasked: each request goes
    // on a connection of its own, and each one sent is counted.
    void oneRequestPerDownload_data()
    {
        QTest::addColumn<bool>("hangsUp");
        QTest::newRow("kept alive, closed on reuse") << false;
        QTest::newRow("closed without an answer") << true;
    }
    void oneRequestPerDownload()
    {
        QFETCH(bool, hangsUp);
        HttpResponse r = week();
        r.keepAlive = true;
        r.hangUp = hangsUp;
        m_server->setResponse(kPath, r);
        m_server->setClosesReusedConnections(true);
        RequestLimiter limiter;
        FeedDownloader downloader;
        downloader.setLimiter(&limiter);
        const QString address = m_server->url(kPath).toString();
        if (hangsUp) {
            // The network layer sends again on its own when a connection
            // closes unanswered: the limit still holds.
            const FeedDownloadResult result = fetch(downloader, address);
            QCOMPARE(result.reason, QStringLiteral("the server closed the connection without answering"));
            QCOMPARE(m_server->requestCount(kPath), 2);
            QCOMPARE(limiter.nextSlot(QUrl(address)), kStart.addSecs(300));
            return;
        }
        QVERIFY(fetch(downloader, address).ok);
        Clock::advance(60 * 1000);
        const FeedDownloadResult again = fetch(downloader, address);
        QVERIFY2(again.ok, qPrintable(again.reason));
        QCOMPARE(m_server->requestCount(kPath), 2);
        for (const QByteArray &sent : m_server->requestHeaders(kPath))
            QVERIFY2(sent.contains("\r\nConnection: close\r\n"), sent.constData());
        QCOMPARE(limiter.nextSlot(QUrl(address)), kStart.addSecs(300));
    }

    // The validators of a copy go out as conditional headers; an answer of
    // 304 says the copy is current, and a new version brings new validators.
    void conditionalRequest()
    {
        FeedDownloader downloader;
        const QString address = m_server->url(kPath).toString();
        const FeedDownloadResult plain = fetch(downloader, address);
        QVERIFY(plain.ok);
        QCOMPARE(plain.etag, QByteArray("\"v1\""));
        QCOMPARE(plain.lastModified, QByteArray("Sun, 13 Dec 2026 08:00:00 GMT"));
        QVERIFY(!m_server->requestHeaders(kPath).constLast().toLower().contains("if-none-match"));

        m_server->setResponse(kPath, answer(304, "Not Modified"));
        const FeedDownloadResult again = fetch(downloader, address, {plain.etag, plain.lastModified});
        const QByteArray sent = m_server->requestHeaders(kPath).constLast();
        QVERIFY2(sent.contains("If-None-Match: \"v1\""), sent.constData());
        QVERIFY2(sent.contains("If-Modified-Since: Sun, 13 Dec 2026 08:00:00 GMT"), sent.constData());
        QVERIFY(again.notModified);
        QVERIFY(!again.ok);
        QCOMPARE(again.status, 304);

        // Without validators a 304 is no answer to our question.
        const FeedDownloadResult unasked = fetch(downloader, address);
        QVERIFY(!unasked.notModified);
        QVERIFY(!unasked.ok);
    }
};

QTEST_GUILESS_MAIN(TestFeedLimits)
#include "tst_feedlimits.moc"
