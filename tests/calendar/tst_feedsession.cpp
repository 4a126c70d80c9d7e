// The feed session on its own, without a model: what it hands over (tables
// and how they came, statuses, waits) and the 429 it obeys itself.
#include "calendar/feed/feedcopies.h"
#include "calendar/feed/requestlimiter.h"
#include "calendar/feedsession.h"
#include "calendarfixture.h"
#include "platform/clock.h"
#include "support/httpserver.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tidemark;
using namespace tidemark::test;

namespace {

// A fixed start of 09:00 UTC on 13 Dec 2026. The copy saved an hour earlier is stamped 08:00, and
// the status text shows that time. The Retry-After date of 09:10:00 GMT lies 600 s past this
// start.
const QDateTime kStart(QDate(2026, 12, 13), QTime(9, 0), Qt::UTC);
const QString kPath = QStringLiteral("/ff_calendar_thisweek.xml");

// Builds feed XML with the given number of fixture events, titled "Event 0" to "Event n-1". That
// count is the number the steps report, so weekBytes(3) yields "copy 3".
QByteArray weekBytes(int events)
{
    QList<FixtureEvent> list;
    for (int i = 0; i < events; ++i)
        list << FixtureEvent{.title = QStringLiteral("Event %1").arg(i)};
    return feedXml(list);
}

// What the session handed over, in order: "copy 3", "download 2",
// "refresh 2" (the table's size), "shown", "deferred", "started".
struct Record
{
    QStringList steps;
    // The texts of statusReported, in the order they were emitted.
    QStringList statuses;
    explicit Record(FeedSession &session)
    {
        // Indexed by the Arrival value, so value 0 reads "copy", 1 reads "download" and 2 reads
        // "refresh".
        static const char *const arrivals[] = {"copy", "download", "refresh"};
        QObject::connect(
            &session, &FeedSession::tableArrived, [this](EventTable &table, FeedSession::Arrival a) {
                steps << QLatin1String(arrivals[a]) + QLatin1Char(' ') + QString::number(table.count());
            });
        QObject::connect(&session, &FeedSession::feedShown, [this] { steps << QStringLiteral("shown"); });
        QObject::connect(&session, &FeedSession::deferred, [this] { steps << QStringLiteral("deferred"); });
        QObject::connect(&session, &FeedSession::started, [this] { steps << QStringLiteral("started"); });
        QObject::connect(&session, &FeedSession::statusReported,
                         [this](const QString &text) { statuses << text; });
    }
};

} // namespace

class TestFeedSession : public QObject
{
    Q_OBJECT

    LoopbackHttpServer *m_server = nullptr;
    QString m_address;

    // The address function returns the loopback URL only for news type 0 and an empty string for
    // any other type. The limiter stays null unless a test passes one.
    void setUp(FeedSession &session, RequestLimiter *limiter = nullptr)
    {
        session.setAddressFunction([this](int type) { return type == 0 ? m_address : QString(); });
        session.setLimiter(limiter);
    }

private Q_SLOTS:
    void init()
    {
        // The clock is fixed before anything starts, so every time the session reads during setup
        // is kStart.
        Clock::setFixed(kStart);
        m_server = new LoopbackHttpServer;
        QVERIFY(m_server->start());
        // The full loopback URL for kPath. It is compared against the statuses and the limiter's
        // hold-off, so it must be the exact string the session requests.
        m_address = m_server->url(kPath).toString();
    }
    void cleanup()
    {
        delete m_server;
        // An invalid QDateTime releases the fixed clock, so the next test starts from a
        // free-running clock.
        Clock::setFixed(QDateTime());
    }

    // A saved copy shows at once and the download replaces it in place; with
    // no copy the download takes the waiting line's place.
    void arrivals_data()
    {
        QTest::addColumn<bool>("withCopy");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("saved copy, then the download")
            << true << QStringList{"copy 3", "shown", "refresh 2", "shown"};
        QTest::newRow("no copy") << false << QStringList{"download 2", "shown"};
    }
    void arrivals()
    {
        QFETCH(bool, withCopy);
        QFETCH(QStringList, steps);
        QTemporaryDir dir;
        FeedCopies copies(dir.filePath(QStringLiteral("feeds")));
        // Both rows save the copy. Only the withCopy row hands the store to the session, so the
        // other row's first arrival is the download itself.
        QVERIFY(
            copies.save(0, FeedSession::ThisWeek,
                        FeedCopy{weekBytes(3), m_address, kStart.addSecs(-3600), "\"v0\"", QByteArray()}));
        m_server->setResponse(kPath, answer(200, "OK", weekBytes(2)));
        FeedSession session;
        setUp(session);
        if (withCopy)
            session.setCopies(&copies);
        Record record(session);
        QSignalSpy shown(&session, &FeedSession::feedShown);
        session.open(0, FeedSession::ThisWeek);
        // The signals may all have come during open(), so the wait only runs when fewer than
        // expected have arrived. The copy row expects two feedShown, the other row one.
        QVERIFY(shown.size() == (withCopy ? 2 : 1) || shown.wait(10000));
        QCOMPARE(record.steps, steps);
        if (withCopy)
            QCOMPARE(record.statuses.value(0),
                     QStringLiteral("Showing the copy of 13 Dec 2026 08:00 while the latest is downloaded"));
        QVERIFY(session.isShowingGoodCopy());
        QVERIFY(!session.isPending());
    }

    // The session obeys a 429 itself: it holds the host (and the address
    // that led there) off as Retry-After says, or five minutes, asks again
    // when the wait is over, and says when a download that waited starts.
    void tooManyRequestsHoldsOffAndRetries_data()
    {
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<QDateTime>("runsAt");
        QTest::newRow("seconds") << QByteArray("120") << kStart.addSecs(120);
        // 09:10:00 GMT minus the 09:00 start gives 600 s.
        QTest::newRow("date") << QByteArray("Sun, 13 Dec 2026 09:10:00 GMT") << kStart.addSecs(600);
        QTest::newRow("none") << QByteArray() << kStart.addSecs(300);
        // A missing header and an unreadable value both fall back to 300 s.
        QTest::newRow("unreadable") << QByteArray("soon") << kStart.addSecs(300);
    }
    void tooManyRequestsHoldsOffAndRetries()
    {
        QFETCH(QByteArray, retryAfter);
        QFETCH(QDateTime, runsAt);
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!retryAfter.isEmpty())
            headers = {{"Retry-After", retryAfter}};
        m_server->setResponse(kPath, answer(429, "Too Many Requests", "slow down", headers));
        RequestLimiter limiter;
        FeedSession session;
        setUp(session, &limiter);
        Record record(session);
        QSignalSpy deferred(&session, &FeedSession::deferred);
        session.open(0, FeedSession::ThisWeek);
        QVERIFY(deferred.wait(10000));
        // The first argument of deferred is the instant the retry runs.
        QCOMPARE(deferred.at(0).at(0).toDateTime(), runsAt);
        QCOMPARE(limiter.heldOffUntil(QUrl(m_address)), runsAt);
        QCOMPARE(session.deferredUntil(), runsAt);
        // The failure first, then when the next try runs.
        const QString failed =
            QStringLiteral("Download failed: server answered 429 Too Many Requests (") + m_address + ')';
        // Statuses before the failure are skipped. For the "seconds" row, the second line ends
        // "runs at 09:02, as the feed server asked".
        QCOMPARE(record.statuses.mid(record.statuses.indexOf(failed)),
                 (QStringList{failed, QStringLiteral("The next download runs at ") +
                                          runsAt.toString(QStringLiteral("HH:mm")) +
                                          QStringLiteral(", as the feed server asked")}));

        m_server->setResponse(kPath, answer(200, "OK", weekBytes(2)));
        QSignalSpy shown(&session, &FeedSession::feedShown);
        // Moving the fixed clock to runsAt ends the hold-off without real waiting, which lets the
        // second request go out.
        Clock::setFixed(runsAt);
        QVERIFY(shown.size() == 2 || shown.wait(10000));
        // "download 0" is the 429 reply handed over as an empty table, before the deferral.
        // "started" marks the retry.
        QCOMPARE(record.steps,
                 (QStringList{"download 0", "deferred", "shown", "started", "download 2", "shown"}));
        // Two requests: the one answered 429 and the retry.
        QCOMPARE(m_server->requestCount(kPath), 2);
        QVERIFY(!session.deferredUntil().isValid());
    }

    // A wait that ends as the clock runs (no jump) starts the download and
    // says so.
    void waitEndsWithStart()
    {
        // The real clock runs here, so the 700 ms hold-off expires on its own rather than by a
        // jump.
        Clock::setFixed(QDateTime());
        m_server->setResponse(kPath, answer(200, "OK", weekBytes(2)));
        RequestLimiter limiter;
        limiter.holdOff(QUrl(m_address), Clock::now().addMSecs(700));
        FeedSession session;
        setUp(session, &limiter);
        Record record(session);
        QSignalSpy shown(&session, &FeedSession::feedShown);
        session.open(0, FeedSession::ThisWeek);
        QVERIFY(session.deferredUntil().isValid());
        QVERIFY(shown.wait(10000));
        // Nothing arrives before "started", because no request went out during the hold-off.
        QCOMPARE(record.steps, (QStringList{"deferred", "started", "download 2", "shown"}));
    }
};

// Runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TestFeedSession)
#include "tst_feedsession.moc"
