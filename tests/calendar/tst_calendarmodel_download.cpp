// The news-type choice end to end against a loopback server: what the user
// is left with (the table, the waiting overlay, the status text) for a good
// week and for every way a download can fail.
#include "calendar/calendarmodel.h"
#include "calendar/feed/feeddownloader.h"
#include "calendarfixture.h"
#include "settings/settingsfile.h"
#include "support/httpserver.h"
#include "support/tempprogram.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace tidemark;
using namespace tidemark::test;

namespace {

// These are the model's exact status texts before and after the normaliser runs. The tests compare
// statuses and spy arguments against them word for word, so a change to the model's wording has to
// be made here too.
const QString kStarted = QStringLiteral("Please wait,Download and processing data file");
const QString kCompleted = QStringLiteral("Processing feed data completed.");

// Reads the recorded week from the test data folder. Every test that loads this fixture expects 66
// events in both the table and the row count.
QByteArray realWeek()
{
    return readTestData(QStringLiteral("ff-week-2024-08-18.xml"));
}

} // namespace

// Registers HttpResponse with Qt's meta-type system, so that failures_data can use it as a data
// column and QFETCH can copy it out.
Q_DECLARE_METATYPE(tidemark::test::HttpResponse)

class TestCalendarDownload : public QObject
{
    Q_OBJECT

    TempProgramFolder *m_program = nullptr;
    // init creates these members and cleanup deletes them, so each test function and each data row
    // starts with a fresh program folder, server and model.
    LoopbackHttpServer *m_server = nullptr;
    CalendarModel *m_model = nullptr;
    // Holds one address per news type, indexed by type. The session reads it through the function
    // installed in init, so a test redirects a type simply by writing its slot before choosing
    // that type.
    QStringList m_addresses;

    // Chooses a news type and waits until its download has been shown.
    bool load(int newsType, int timeoutMs = 10000)
    {
        // The spy has to exist before selectNewsType. A feedShown emitted before it is created
        // would not be recorded, and wait would run out. wait returns false only when no feedShown
        // arrives within timeoutMs.
        QSignalSpy shown(m_model, &CalendarModel::feedShown);
        m_model->selectNewsType(newsType);
        return shown.wait(timeoutMs);
    }

private Q_SLOTS:
    void init()
    {
        m_program = new TempProgramFolder;
        m_server = new LoopbackHttpServer;
        // If the server fails to start, QVERIFY leaves init early and the test is marked failed
        // before a model is built.
        QVERIFY(m_server->start());
        m_model = new CalendarModel;
        // Every one of the kNewsTypes slots starts as an empty address. value(type) in the lambda
        // also gives an empty string for a type outside that range.
        m_addresses = QStringList(kNewsTypes, QString());
        // The lambda captures this and reads m_addresses when a download begins, not when it is
        // installed. Later writes to a slot therefore take effect.
        m_model->session()->setAddressFunction([this](int type) { return m_addresses.value(type); });
    }
    void cleanup()
    {
        // Deletes the objects in the reverse order of their creation in init.
        delete m_model;
        delete m_server;
        delete m_program;
    }

    void realWeek_data()
    {
        // Runs realWeek twice over the same fixture: once fetched through the loopback server and
        // once read from a file: URL. Both paths must give the same table and the same status
        // sequence.
        QTest::addColumn<bool>("overFile");
        QTest::newRow("http") << false;
        QTest::newRow("file") << true;
    }
    void realWeek()
    {
        QFETCH(bool, overFile);
        m_server->setResponse(QStringLiteral("/forex.xml"), answer(200, "OK", ::realWeek()));
        m_addresses[0] =
            overFile ? QUrl::fromLocalFile(QStringLiteral(TIDEMARK_TEST_DATA_DIR "/ff-week-2024-08-18.xml"))
                           .toString()
                     : m_server->url(QStringLiteral("/forex.xml")).toString();

        // Both spies are created before calendarStart, so the timezone status that calendarStart
        // itself emits is recorded as the first entry.
        QSignalSpy status(m_model, &CalendarModel::statusChanged);
        QSignalSpy raised(m_model, &CalendarModel::feedTextArrived);
        // calendarStart picks news type 0 and starts its download. Until the download ends, the
        // model shows a single placeholder row.
        m_model->calendarStart();
        // Until the download completes: the overlay, and the waiting line in row 0.
        QVERIFY(m_model->isWaiting());
        QCOMPARE(m_model->newsType(), 0);
        QCOMPARE(m_model->newsTypeCaption(), QStringLiteral("Forex News"));
        QCOMPARE(m_model->rowCount(), 1);
        QCOMPARE(m_model->row(0).StrEventsTitle, CalendarModel::waitingRowTitle());
        QCOMPARE(m_model->row(0).StrCountryName, QString());
        // A row index of -1 marks the placeholder row as not holding an event.
        QCOMPARE(m_model->eventAtRow(0), -1);
        QCOMPARE(m_model->status(), QStringLiteral("Proccess Data on TimeZone : "));
        QVERIFY(m_model->impactCounts().counted);

        QSignalSpy shown(m_model, &CalendarModel::feedShown);
        QVERIFY(shown.wait(10000));
        QCOMPARE(m_model->table().count(), 66);
        QCOMPARE(m_model->rowCount(), 66);
        QVERIFY(!m_model->isWaiting());
        QCOMPARE(m_model->status(), kCompleted);
        // The host is offered the raw text exactly once per download.
        QCOMPARE(raised.count(), 1);
        QStringList texts;
        for (const QList<QVariant> &s : status)
            texts << s.at(0).toString();
        // Exactly three statuses, in this order: timezone, started, completed. Anything else
        // emitted in between would fail the comparison.
        QCOMPARE(texts, QStringList({QStringLiteral("Proccess Data on TimeZone : "), kStarted, kCompleted}));
        // Only the http row counts requests. A count of exactly 1 rules out a second fetch of the
        // same address.
        if (!overFile)
            QCOMPARE(m_server->requestCount(QStringLiteral("/forex.xml")), 1);
    }

    // Held downloads wait, count as pending, and on release only the latest
    // choice is asked for.
    void heldDownloadsStartTheLatestOnRelease()
    {
        m_server->setResponse(QStringLiteral("/forex.xml"), answer(200, "OK", ::realWeek()));
        m_server->setResponse(QStringLiteral("/energy.xml"), answer(200, "OK", ::realWeek()));
        m_addresses[0] = m_server->url(QStringLiteral("/forex.xml")).toString();
        m_addresses[1] = m_server->url(QStringLiteral("/energy.xml")).toString();
        // calendarStart, selectNewsType(1) and refreshNow would each normally start a download.
        // While downloads are held, none of them reaches the server.
        m_model->session()->setDownloadsHeld(true);
        m_model->calendarStart();
        m_model->selectNewsType(1);
        m_model->session()->refreshNow();
        // The 200 ms pause gives any request that slipped through time to arrive before the counts
        // are checked.
        QTest::qWait(200);
        QCOMPARE(m_server->requestCount(QStringLiteral("/forex.xml")), 0);
        QCOMPARE(m_server->requestCount(QStringLiteral("/energy.xml")), 0);
        QVERIFY(m_model->isWaiting());

        QSignalSpy shown(m_model, &CalendarModel::feedShown);
        // Releasing the hold starts a single download for the latest choice, type 1. The earlier
        // forex request is never sent, so its count stays 0.
        m_model->session()->setDownloadsHeld(false);
        QVERIFY(shown.wait(10000));
        QCOMPARE(m_model->rowCount(), 66);
        QCOMPARE(m_server->requestCount(QStringLiteral("/forex.xml")), 0);
        QCOMPARE(m_server->requestCount(QStringLiteral("/energy.xml")), 1);
    }

    // The host gets the text before normalisation and may change it.
    void hostSeesAndChangesTheText()
    {
        m_server->setResponse(QStringLiteral("/forex.xml"), answer(200, "OK", ::realWeek()));
        m_addresses[0] = m_server->url(QStringLiteral("/forex.xml")).toString();
        QString seen;
        // The slot takes the text by non-const reference, and its assignment replaces what the
        // model goes on to parse. This works only because the slot runs before the emit returns; a
        // queued connection would not pass the change back.
        connect(m_model, &CalendarModel::feedTextArrived, this, [&seen](QString &text) {
            seen = text;
            text = QString::fromLatin1(feedXml({FixtureEvent{.title = QStringLiteral("Replaced")}}));
        });
        QVERIFY(load(0));
        // The windows-1252 declaration and the CDATA sections are still present. That shows the
        // host saw the text before normalisation.
        QVERIFY(seen.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>")));
        QVERIFY(seen.contains(QStringLiteral("<![CDATA[")));
        // The table holds only the replacement event, so none of the original 66 were parsed.
        QCOMPARE(m_model->table().titles, QStringList({QStringLiteral("Replaced")}));
    }

    // Each failure ends the wait with an empty list and a status naming it.
    void failures_data()
    {
        // maxBytes 0 keeps the downloader's own limit. reason is a piece of text that the failure
        // status must contain.
        QTest::addColumn<HttpResponse>("response");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("404") << answer(404, "Not Found", "gone") << 0 << "404";
        QTest::newRow("429") << answer(429, "Too Many Requests", "slow down") << 0 << "429 Too Many Requests";
        QTest::newRow("500") << answer(500, "Internal Server Error", "") << 0 << "500";
        HttpResponse cut = answer(200, "OK", ::realWeek());
        // The server closes the connection after 4000 bytes while still announcing the full
        // Content-Length. The downloader can therefore report how many bytes arrived out of how
        // many.
        cut.cutAfterBytes = 4000;
        QTest::newRow("cut short") << cut << 0
                                   << "the calendar was cut short (the connection closed after 4000 of";
        // Without Content-Length there is no size to compare against. The expected reason changes
        // to the one about the calendar's closing being missing.
        cut.sendContentLength = false;
        QTest::newRow("cut short, no length") << cut << 0 << "the calendar was cut short (its closing";
        HttpResponse stalled = answer(200, "OK", ::realWeek());
        // After 4000 bytes the connection stays open but silent. The 400 ms stall timeout set in
        // failures ends this row quickly.
        stalled.stallAfterBytes = 4000;
        QTest::newRow("stalls") << stalled << 0 << "no data received";
        // Setting a 10000-byte limit must fail on the fixture, which is larger than that.
        QTest::newRow("oversized") << answer(200, "OK", ::realWeek()) << 10000
                                   << "answer larger than 10000 bytes";
    }
    void failures()
    {
        QFETCH(HttpResponse, response);
        QFETCH(int, maxBytes);
        QFETCH(QString, reason);
        // A good week first, so the failure visibly empties what was shown.
        m_server->setResponse(QStringLiteral("/good.xml"), answer(200, "OK", ::realWeek()));
        m_server->setResponse(QStringLiteral("/bad.xml"), response);
        m_addresses[0] = m_server->url(QStringLiteral("/good.xml")).toString();
        m_addresses[1] = m_server->url(QStringLiteral("/bad.xml")).toString();
        // The stall timeout is set before both loads. The good week is served without pauses, so
        // it is not affected.
        m_model->session()->downloader()->setStallTimeout(400);
        QVERIFY(load(0));
        QCOMPARE(m_model->table().count(), 66);
        QVERIFY(!m_model->details().isEmpty());
        // The byte limit is applied only after the good week has loaded, so it affects only the
        // bad download.
        if (maxBytes > 0)
            m_model->session()->downloader()->setMaxBytes(maxBytes);

        // The spy is created after the first load, so it records only the bad download's statuses.
        QSignalSpy status(m_model, &CalendarModel::statusChanged);
        QVERIFY(load(1));
        QCOMPARE(m_model->table().count(), 0);
        QCOMPARE(m_model->rowCount(), 0);
        QVERIFY(!m_model->isWaiting());
        QCOMPARE(m_model->newsTypeCaption(), QStringLiteral("Energy News"));
        QCOMPARE(m_model->selectedCountry(), QStringLiteral("All Event"));
        QCOMPARE(m_model->impactCounts().high, 0);
        QCOMPARE(m_model->currentEvent(), -1);
        QCOMPARE(m_model->details(), QString()); // nothing of the week before
        // The failure comes after the normaliser's texts, in our words, with the address.
        QCOMPARE(status.count(), 3);
        QCOMPARE(status.at(0).at(0).toString(), kStarted);
        QCOMPARE(status.at(1).at(0).toString(), kCompleted);
        const QString text = m_model->status();
        QVERIFY2(text.startsWith(QStringLiteral("Download failed: ")), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        // The status ends with the failing address in parentheses.
        QVERIFY2(text.endsWith(QLatin1Char('(') + m_addresses[1] + QLatin1Char(')')), qPrintable(text));
    }

    void refusedAndMalformedAddresses_data()
    {
        QTest::addColumn<QString>("address");
        // closedPort gives a port that nothing listens on, so the connection is refused.
        QTest::newRow("refused")
            << QStringLiteral("http://127.0.0.1:%1/week.xml").arg(LoopbackHttpServer::closedPort());
        QTest::newRow("empty") << QString();
        QTest::newRow("malformed") << QStringLiteral("http//:week");
        // Names under the reserved .invalid top-level domain never resolve, so this row fails at
        // name lookup.
        QTest::newRow("reserved host") << QStringLiteral("https://feeds.tidemark.invalid/week.xml");
        QTest::newRow("missing file") << QStringLiteral("file:///nonexistent/tidemark/week.xml");
    }
    void refusedAndMalformedAddresses()
    {
        QFETCH(QString, address);
        m_addresses[2] = address;
        QVERIFY(load(2, 5000)); // never an endless wait
        QVERIFY(!m_model->isWaiting());
        QCOMPARE(m_model->rowCount(), 0);
        QVERIFY2(m_model->status().startsWith(QStringLiteral("Download failed: ")),
                 qPrintable(m_model->status()));
    }

    // A page that is not a feed, answered with 200: its own title is no event.
    void requestDenied()
    {
        // An HTML page served with status 200 passes the transfer itself. The rejection must
        // therefore come from checking the content.
        m_server->setResponse(QStringLiteral("/forex.xml"),
                              answer(200, "OK",
                                     "<html><head><title>Request Denied</title></head>"
                                     "<body><h1>Request Denied</h1></body></html>"));
        m_addresses[0] = m_server->url(QStringLiteral("/forex.xml")).toString();
        QVERIFY(load(0));
        QCOMPARE(m_model->table().count(), 0);
        QCOMPARE(m_model->rowCount(), 0);
        QVERIFY(!m_model->isWaiting());
        QCOMPARE(m_model->status(),
                 QStringLiteral("The answer is not a weekly calendar (") + m_addresses[0] + ')');

        // A calendar that holds no events this week says so instead.
        m_server->setResponse(
            QStringLiteral("/forex.xml"),
            answer(200, "OK", "<?xml version=\"1.0\"?>\n<weeklyevents>\n</weeklyevents>\n"));
        // Choosing the same type again starts a new download, and it ends with a second feedShown.
        QVERIFY(load(0));
        QCOMPARE(m_model->status(),
                 QStringLiteral("No events were found in the feed (") + m_addresses[0] + ')');
    }

    void slowButComplete()
    {
        HttpResponse slow = answer(200, "OK", ::realWeek());
        // Each pause of 150 ms is shorter than the 1000 ms stall timeout, so the download keeps
        // going even though the whole transfer takes longer.
        slow.chunkSize = 4096;
        slow.chunkDelayMs = 150;
        m_server->setResponse(QStringLiteral("/forex.xml"), slow);
        m_addresses[0] = m_server->url(QStringLiteral("/forex.xml")).toString();
        m_model->session()->downloader()->setStallTimeout(
            1000); // shorter than the whole, longer than each pause
        // The 20 s limit leaves room for the transfer that is slowed on purpose.
        QVERIFY(load(0, 20000));
        QCOMPARE(m_model->table().count(), 66);
        QCOMPARE(m_model->status(), kCompleted);
    }

    // Only the latest choice is parsed, even when an earlier one answers later.
    void latestChoiceWins()
    {
        HttpResponse slow = answer(200, "OK", ::realWeek());
        // The forex answer is held back 1200 ms, so it arrives after the energy answer.
        slow.initialDelayMs = 1200;
        m_server->setResponse(QStringLiteral("/forex.xml"), slow);
        m_server->setResponse(
            QStringLiteral("/energy.xml"),
            answer(200, "OK", feedXml({FixtureEvent{.title = QStringLiteral("Crude Oil Inventories")}})));
        m_addresses[0] = m_server->url(QStringLiteral("/forex.xml")).toString();
        m_addresses[1] = m_server->url(QStringLiteral("/energy.xml")).toString();

        QSignalSpy shown(m_model, &CalendarModel::feedShown);
        m_model->selectNewsType(0);
        // Waits until the forex request has actually reached the server. The second choice then
        // overlaps a download that is still in flight.
        QTRY_COMPARE(m_server->requestCount(QStringLiteral("/forex.xml")), 1);
        m_model->selectNewsType(1);
        QVERIFY(m_model->isWaiting());
        QVERIFY(shown.wait(5000));
        // 2000 ms is well past the 1200 ms delay, so the forex answer has arrived by now. A
        // feedShown count still at 1 shows that it was discarded.
        QTest::qWait(2000); // long past the slow answer
        QCOMPARE(shown.count(), 1);
        QCOMPARE(m_model->newsTypeCaption(), QStringLiteral("Energy News"));
        QCOMPARE(m_model->table().titles, QStringList({QStringLiteral("Crude Oil Inventories")}));
        QVERIFY(!m_model->isWaiting());
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestCalendarDownload)
#include "tst_calendarmodel_download.moc"
