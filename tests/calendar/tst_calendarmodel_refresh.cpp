// A calendar that stays current: the last good copy shown at once and kept
// through failures, refreshes on the program's clock within the feed's
// limits, next week, and strikes that follow the clock.
#include "calendar/calendarmodel.h"
#include "calendar/feed/feedcopies.h"
#include "calendar/feed/requestlimiter.h"
#include "calendarfixture.h"
#include "platform/clock.h"
#include "settings/settingsfile.h"
#include "support/httpserver.h"
#include "support/tempprogram.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tidemark;
using namespace tidemark::test;

namespace {

const QDateTime kStart(QDate(2026, 12, 13), QTime(9, 0), Qt::UTC);
// Path the loopback server answers for type 0's this-week feed; init serves four events there with
// an ETag that the 304 test later expects sent back.
const QString kThisWeek = QStringLiteral("/ff_calendar_thisweek.xml");
const QString kNextWeek = QStringLiteral("/ff_calendar_nextweek.xml");

// Four events on four days, the first due at 9:01am on the start day, one minute after kStart;
// tests take slices with mid() to serve feeds with fewer rows.
QList<FixtureEvent> weekEvents()
{
    return {FixtureEvent{.title = QStringLiteral("Retail Sales"),
                         .country = QStringLiteral("USD"),
                         .date = QStringLiteral("12-13-2026"),
                         .time = QStringLiteral("9:01am")},
            FixtureEvent{.title = QStringLiteral("CPI y/y"),
                         .country = QStringLiteral("EUR"),
                         .date = QStringLiteral("12-14-2026"),
                         .time = QStringLiteral("10:00am")},
            FixtureEvent{.title = QStringLiteral("PPI m/m"),
                         .country = QStringLiteral("EUR"),
                         .date = QStringLiteral("12-15-2026"),
                         .time = QStringLiteral("10:00am")},
            FixtureEvent{.title = QStringLiteral("Bank Rate"),
                         .country = QStringLiteral("GBP"),
                         .date = QStringLiteral("12-16-2026"),
                         .time = QStringLiteral("12:00pm")}};
}

} // namespace

// Lets HttpResponse be a QTest data column and a QFETCH target in badAnswerKeepsCopy.
Q_DECLARE_METATYPE(tidemark::test::HttpResponse)

class TestCalendarRefresh : public QObject
{
    Q_OBJECT

    TempProgramFolder *m_program = nullptr;
    // Recreated for each test in init; restartWithServerDownShowsCopy deletes it early and nulls
    // it, so cleanup's delete is then a no-op.
    LoopbackHttpServer *m_server = nullptr;
    QTemporaryDir *m_dir = nullptr;
    // Saved copies live in a folder under m_dir, so each test starts with none, and a copy written
    // by one model is what a later model in the same test finds on its restart.
    FeedCopies *m_copies = nullptr;
    // One limiter shared by every model a test creates, so requests made before a restart still
    // count against the feed's limit afterwards.
    RequestLimiter *m_limiter = nullptr;
    // This week's address for each news type, indexed by type; only entries a test fills in give a
    // type an address.
    QStringList m_addresses;
    // Next week's addresses, indexed the same way; init leaves them all unset, so a type offers
    // next week only where a test sets its entry.
    QStringList m_nextWeek;

    // Builds a model wired to the shared copies and limiter. The address function reads the
    // members on each call instead of taking a snapshot, which lets changedAddressFetchedAtOnce
    // switch m_addresses under a live model.
    std::unique_ptr<CalendarModel> newModel()
    {
        auto model = std::make_unique<CalendarModel>();
        model->session()->setCopies(m_copies);
        model->session()->setLimiter(m_limiter);
        model->session()->setWeekAddressFunction([this](int type, int week) {
            return (week == CalendarModel::ThisWeek ? m_addresses : m_nextWeek).value(type);
        });
        return model;
    }

    // Runs action and waits until a download has been shown.
    static bool shown(CalendarModel &model, const std::function<void()> &action)
    {
        // The spy exists before action runs, and QSignalSpy::wait counts only emissions that
        // arrive during the wait, so this helper fits actions whose download finishes later.
        QSignalSpy spy(&model, &CalendarModel::feedShown);
        action();
        return spy.wait(10000);
    }

    // Titles of the visible rows after filtering, in display order; table().count() instead counts
    // every event in the feed.
    static QStringList titles(const CalendarModel &model)
    {
        QStringList out;
        for (int i = 0; i < model.rowCount(); ++i)
            out << model.row(i).StrEventsTitle;
        return out;
    }

private Q_SLOTS:
    void init()
    {
        // Pins the clock, so downloads, refreshes and strikes move only when a test advances or
        // sets it.
        Clock::setFixed(kStart);
        m_program = new TempProgramFolder;
        m_server = new LoopbackHttpServer;
        QVERIFY(m_server->start());
        // The ETag is saved with the copy and comes back as If-None-Match in notModifiedKeepsCopy.
        m_server->setResponse(kThisWeek, answer(200, "OK", feedXml(weekEvents()), {{"ETag", "\"v1\""}}));
        m_dir = new QTemporaryDir;
        m_copies = new FeedCopies(m_dir->filePath(QStringLiteral("feeds")));
        m_limiter = new RequestLimiter;
        // One empty entry per news type, with only type 0 pointing at the server.
        m_addresses = QStringList(kNewsTypes, QString());
        m_addresses[0] = m_server->url(kThisWeek).toString();
        m_nextWeek = QStringList(kNewsTypes, QString());
    }
    void cleanup()
    {
        // The limiter and the copies go before the temporary folder holding the copies' files is
        // removed; the server may already be null.
        delete m_limiter;
        delete m_copies;
        delete m_dir;
        delete m_server;
        delete m_program;
        // An invalid time unpins the clock; the next test pins it again in init.
        Clock::setFixed(QDateTime());
    }

    // The user's story: a week downloaded once, the server gone, a restart.
    // The copy shows at once without the waiting overlay, and the failure
    // names the copy's age.
    void restartWithServerDownShowsCopy()
    {
        {
            // The first run downloads the week and leaves a copy stamped 09:00; its scope ends so
            // that model is gone before the restart.
            auto first = newModel();
            QVERIFY(shown(*first, [&] { first->selectNewsType(0); }));
            QCOMPARE(first->table().count(), 4);
        }
        // With the server gone, any download now fails with connection refused.
        delete m_server;
        m_server = nullptr;
        // Three hours on, the 09:00 copy is past any refresh interval, so the restarted model must
        // try a download while it shows the copy.
        Clock::advance(3 * 3600 * 1000);

        auto model = newModel();
        QSignalSpy done(model.get(), &CalendarModel::feedShown);
        model->selectNewsType(0);
        // The copy is on screen synchronously, before any download answer, so the waiting overlay
        // never appears.
        QVERIFY(!model->isWaiting());
        QCOMPARE(model->table().count(), 4);
        QCOMPARE(model->status(),
                 QStringLiteral("Showing the copy of 13 Dec 2026 09:00 while the latest is downloaded"));
        QVERIFY(done.wait(10000) || done.size() > 1);
        // Polls until the failure text appears, since the refused connection is reported from the
        // event loop.
        QTRY_COMPARE(
            model->status(),
            QStringLiteral("Download failed: connection refused; showing the copy of 13 Dec 2026 09:00"));
        QCOMPARE(model->table().count(), 4);
        // After the failure the session still counts the copy on screen as the good one.
        QVERIFY(model->session()->isShowingGoodCopy());
    }

    // A restart within the feed's limit, with a copy too old to show
    // without a download: the copy shows, and the status bar says how old
    // it is and when the download will run.
    void restartWithinLimitSaysCopyAge()
    {
        {
            auto first = newModel();
            QVERIFY(shown(*first, [&] { first->selectNewsType(0); }));
            // Requests at 09:06 and 09:07 both get 500; together they fill the two-in-five-minutes
            // window, and neither replaces the 09:00 copy.
            m_server->setResponse(kThisWeek, answer(500, "Internal Server Error", "oops"));
            // Six minutes on, the 09:00 request has left the window, so this refresh is sent at
            // once.
            Clock::advance(6 * 60 * 1000);
            QVERIFY(shown(*first, [&] { first->session()->refreshNow(); }));
            Clock::advance(60 * 1000);
            QVERIFY(shown(*first, [&] { first->session()->refreshNow(); }));
        }
        // At 09:08 the copy is eight minutes old, past the five-minute freshness that applies with
        // refresh off, but the 09:06 and 09:07 requests hold the slot until 09:06 + 5 min = 09:11,
        // the time the status names.
        Clock::advance(60 * 1000);
        auto model = newModel();
        // calendarStart shows the copy synchronously; the download has no slot yet.
        model->calendarStart();
        QCOMPARE(model->table().count(), 4);
        QCOMPARE(model->status(),
                 QStringLiteral("The next download runs at 09:11 (the feed allows two in five minutes); "
                                "showing the copy of 13 Dec 2026 09:00"));
    }

    // On a choice of news type or week, a copy younger than the refresh
    // interval (five minutes when refresh is off) shows without a download;
    // F5 downloads all the same.
    void freshCopyShownWithoutDownload_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("ageSecs");
        QTest::addColumn<bool>("downloads");
        // Boundary pair: with refresh off a copy counts as fresh for under five minutes, so 299 s
        // shows it without a download and 300 s downloads.
        QTest::newRow("refresh off, copy 4:59 old") << 0 << 299 << false;
        QTest::newRow("refresh off, copy 5:00 old") << 0 << 300 << true;
        QTest::newRow("hourly, copy 30 minutes old") << 60 << 1800 << false;
        QTest::newRow("hourly, copy 61 minutes old") << 60 << 3660 << true;
        // A negative age puts the copy's time after the clock, and such a copy is not treated as
        // fresh.
        QTest::newRow("copy stamped ahead of the clock") << 0 << -600 << true;
    }
    void freshCopyShownWithoutDownload()
    {
        QFETCH(int, minutes);
        QFETCH(int, ageSecs);
        QFETCH(bool, downloads);
        {
            auto first = newModel();
            QVERIFY(shown(*first, [&] { first->selectNewsType(0); }));
        }
        // Sets the clock to the copy's age, for example 1800 puts it at 09:30 against a copy
        // fetched at 09:00.
        Clock::setFixed(kStart.addSecs(ageSecs));
        auto model = newModel();
        model->session()->setRefreshMinutes(minutes);
        // The copy is shown at once in every data row, fresh or not; only the download decision
        // differs.
        model->calendarStart();
        QCOMPARE(model->table().count(), 4);
        QVERIFY(!model->isWaiting());
        if (downloads) {
            // The second request is the download; a single earlier request leaves the limiter a
            // free slot.
            QTRY_COMPARE(m_server->requestCount(kThisWeek), 2);
            return;
        }
        QCOMPARE(model->status(),
                 QStringLiteral("Showing the copy of 13 Dec 2026 09:00; F5 downloads the latest"));
        if (minutes > 0)
            QCOMPARE(model->session()->nextRefresh(), kStart.addSecs(minutes * 60));
        // Gives any wrongly started download time to reach the server before the count is checked.
        QTest::qWait(100);
        QCOMPARE(m_server->requestCount(kThisWeek), 1);
        // F5 ignores freshness and downloads even a fresh copy.
        QVERIFY(shown(*model, [&] { model->session()->refreshNow(); }));
        QCOMPARE(m_server->requestCount(kThisWeek), 2);
    }

    void badAnswerKeepsCopy_data()
    {
        QTest::addColumn<HttpResponse>("bad");
        QTest::addColumn<QString>("reason");
        // Each row pairs a bad answer with text expected somewhere in the status.
        QTest::newRow("server error")
            << answer(500, "Internal Server Error", "oops") << QStringLiteral("server answered 500");
        // A 200 answer with no events, or an HTML page, is rejected like an error rather than
        // shown as an empty week.
        QTest::newRow("empty") << answer(200, "OK", QByteArray())
                               << QStringLiteral("holds no calendar events");
        QTest::newRow("request denied")
            << answer(200, "OK",
                      "<html><head><title>Request Denied</title></head><body>Request Denied</body></html>")
            << QStringLiteral("holds no calendar events");
        // Three of the four events came, then the connection closed.
        const QByteArray week = feedXml(weekEvents());
        HttpResponse closed = answer(200, "OK", week);
        // With no Content-Length, only the missing end of the document shows that the body was
        // cut.
        closed.sendContentLength = false;
        // Searching for "<event>" from 200 bytes before the last title finds that event's opening
        // tag, so the cut falls right after the third complete event; this holds only while the
        // last event's element starts within those 200 bytes.
        closed.cutAfterBytes = int(week.indexOf("<event>", week.indexOf("Bank Rate") - 200));
        QTest::newRow("closed early, no length")
            << closed << QStringLiteral("Download failed: the calendar was cut short (its closing");
        // The declared length matches the truncated body, so the transfer looks complete and only
        // the document is short.
        QTest::newRow("length of the part sent") << answer(200, "OK", week.left(closed.cutAfterBytes))
                                                 << QStringLiteral("the calendar was cut short");
        HttpResponse shortBody = answer(200, "OK", week);
        // The full length is declared but fewer bytes are sent, so the connection closes before
        // the promised length arrives.
        shortBody.cutAfterBytes = closed.cutAfterBytes;
        QTest::newRow("shorter than its length")
            << shortBody << QStringLiteral("the calendar was cut short (the connection closed after");
    }
    void badAnswerKeepsCopy()
    {
        QFETCH(HttpResponse, bad);
        QFETCH(QString, reason);
        auto model = newModel();
        QVERIFY(shown(*model, [&] { model->selectNewsType(0); }));
        // Snapshot of the copy on disk after the good download, to compare with the copy after the
        // bad answer.
        FeedCopy before;
        QCOMPARE(m_copies->load(0, 0, &before), FeedCopies::Load::Loaded);

        m_server->setResponse(kThisWeek, bad);
        // Ten minutes on, the limiter has a free slot and the refresh goes out at once.
        Clock::advance(10 * 60 * 1000);
        QVERIFY(shown(*model, [&] { model->session()->refreshNow(); }));
        QVERIFY2(model->status().contains(reason), qPrintable(model->status()));
        // Whatever the reason, the status ends by naming the copy still shown.
        QVERIFY(model->status().endsWith(QStringLiteral("showing the copy of 13 Dec 2026 09:00")));
        QCOMPARE(model->table().count(), 4);
        FeedCopy after;
        QCOMPARE(m_copies->load(0, 0, &after), FeedCopies::Load::Loaded);
        // A bad answer rewrites neither the copy's bytes nor its fetch time.
        QCOMPARE(after.bytes, before.bytes);
        QCOMPARE(after.fetched, before.fetched);

        // The next start still has the good copy to show.
        auto restarted = newModel();
        // The restarted model shows the same four rows from the untouched copy.
        restarted->selectNewsType(0);
        QCOMPARE(restarted->table().count(), 4);
    }

    void corruptCopyIgnoredAndReplaced()
    {
        // The copies folder may not exist yet, since no download has run in this test.
        QDir().mkpath(m_copies->folder());
        QFile file(m_copies->pathFor(0, 0));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes an unreadable copy at type 0's this-week path; the loader is expected to reject
        // it rather than show it.
        file.write("TIDEMARK FEED COPY 1\nsize: 99\n\n<weeklyevents>");
        file.close();

        auto model = newModel();
        QSignalSpy done(model.get(), &CalendarModel::feedShown);
        model->selectNewsType(0);
        // With no usable copy, the model shows the waiting state while it downloads.
        QVERIFY(model->isWaiting());
        QVERIFY2(
            model->status().startsWith(QStringLiteral("The saved copy of Forex News could not be read (")),
            qPrintable(model->status()));
        QVERIFY(model->status().endsWith(QStringLiteral("); it was ignored")));
        QVERIFY(done.wait(10000));
        QCOMPARE(model->table().count(), 4);
        // The download replaces the rejected file with a copy that loads.
        QCOMPARE(m_copies->load(0, 0, nullptr), FeedCopies::Load::Loaded);
    }

    // Every N minutes on the program's clock, not before; 1 to 4 mean 5.
    void refreshInterval()
    {
        auto model = newModel();
        model->session()->setRefreshMinutes(60);
        QVERIFY(shown(*model, [&] { model->selectNewsType(0); }));
        // Counted from the 09:00 completion: 09:00 + 60 min = 10:00.
        QCOMPARE(model->session()->nextRefresh(), kStart.addSecs(3600));
        Clock::advance(59 * 60 * 1000);
        QTest::qWait(100);
        // At 09:59 no refresh has gone out.
        QCOMPARE(m_server->requestCount(kThisWeek), 1);
        // Only the clock reaching 10:00 starts this refresh; no other action is taken.
        QVERIFY(shown(*model, [&] { Clock::advance(60 * 1000); }));
        QCOMPARE(m_server->requestCount(kThisWeek), 2);
        // The next refresh counts from the 10:00 completion.
        QCOMPARE(model->session()->nextRefresh(), kStart.addSecs(7200));

        model->session()->setRefreshMinutes(2);
        // Values 1 to 4 are raised to 5.
        QCOMPARE(model->session()->refreshMinutes(), 5);
        // A new interval counts again from the last completion: 10:00 + 5 min = 10:05.
        QCOMPARE(model->session()->nextRefresh(), kStart.addSecs(3600 + 300));
        model->session()->setRefreshMinutes(0);
        // Zero turns periodic refresh off and leaves no next refresh time.
        QVERIFY(!model->session()->nextRefresh().isValid());
    }

    // A clock put back leaves the last completion in the future; the next
    // refresh is counted from now again, never more than one interval away.
    void refreshAfterClockPutBack_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<qint64>("aheadSecs");
        QTest::newRow("thirty days ahead, every 5 minutes") << 5 << qint64(30 * 86400);
        QTest::newRow("two hours ahead, every hour") << 60 << qint64(2 * 3600);
    }
    void refreshAfterClockPutBack()
    {
        QFETCH(int, minutes);
        QFETCH(qint64, aheadSecs);
        // The download completes while the clock is ahead, so once the clock is put back its
        // completion time lies in the future.
        Clock::setFixed(kStart.addSecs(aheadSecs));
        auto model = newModel();
        model->session()->setRefreshMinutes(minutes);
        QVERIFY(shown(*model, [&] { model->selectNewsType(0); }));
        // While the clock is ahead, the next refresh is completion + interval as usual.
        QCOMPARE(model->session()->nextRefresh(), kStart.addSecs(aheadSecs + minutes * 60));

        Clock::setFixed(kStart);
        // Put back to 09:00, the future completion is ignored and the next refresh is 09:00 +
        // interval, for example 09:05 in the five-minute row rather than thirty days on.
        QCOMPARE(model->session()->nextRefresh(), kStart.addSecs(minutes * 60));
        // One second before that time nothing is sent.
        Clock::setFixed(kStart.addSecs(minutes * 60 - 1));
        QTest::qWait(100);
        QCOMPARE(m_server->requestCount(kThisWeek), 1);
        QVERIFY(shown(*model, [&] { Clock::setFixed(kStart.addSecs(minutes * 60)); }));
        QCOMPARE(m_server->requestCount(kThisWeek), 2);
        // The completion at kStart + interval becomes the base again.
        QCOMPARE(model->session()->nextRefresh(), kStart.addSecs(2 * minutes * 60));
    }

    // One limiter for every news type. A download that waits for its slot
    // leaves the calendar usable: a type with a copy shows it, one without
    // shows one line saying when the download runs, and a new choice
    // replaces the waiting one.
    void waitingDownloadLeavesCalendarUsable_data()
    {
        QTest::addColumn<int>("then"); // the next choice while it waits; -1 none
        QTest::addColumn<int>("metalRequests");
        QTest::addColumn<int>("cryptoRequests");
        QTest::newRow("no other choice") << -1 << 1 << 0;
        QTest::newRow("back to a type with a copy") << 0 << 0 << 0;
        QTest::newRow("another type without a copy") << 3 << 0 << 1;
    }
    void waitingDownloadLeavesCalendarUsable()
    {
        QFETCH(int, then);
        QFETCH(int, metalRequests);
        QFETCH(int, cryptoRequests);
        // Index 0 is type 0's this-week path; types 1 to 3 get their own paths on the same server.
        const QStringList paths = {kThisWeek, QStringLiteral("/ee.xml"), QStringLiteral("/mm.xml"),
                                   QStringLiteral("/cc.xml")};
        // Type k serves the week from its k-th event on, so types 1, 2 and 3 have 3, 2 and 1 rows,
        // which the later 4 - newsType() check relies on.
        for (int type = 1; type < 4; ++type) {
            m_addresses[type] = m_server->url(paths.at(type)).toString();
            m_server->setResponse(paths.at(type), answer(200, "OK", feedXml(weekEvents().mid(type))));
        }
        auto model = newModel();
        QVERIFY(shown(*model, [&] { model->selectNewsType(0); }));
        Clock::advance(60 * 1000);
        // Requests at 09:00 for type 0 and 09:01 for type 1 both count in the one limiter and fill
        // the two slots.
        QVERIFY(shown(*model, [&] { model->selectNewsType(1); }));
        Clock::advance(60 * 1000);

        // At 09:02 type 2 has no copy and no slot; the earliest free slot is 09:00 + 5 min =
        // 09:05.
        model->selectNewsType(2);
        QVERIFY(!model->isWaiting());
        // Instead of the waiting overlay, the list holds one line naming that time.
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->row(0).StrEventsTitle, QStringLiteral("===== The download runs at 09:05 ====="));
        QCOMPARE(model->status(),
                 QStringLiteral("The next download runs at 09:05 (the feed allows two in five minutes)"));
        if (then >= 0) {
            // A new choice replaces type 2's pending download and never blocks the calendar.
            model->selectNewsType(then);
            QVERIFY(!model->isWaiting());
        }
        if (then == 0) {
            QCOMPARE(model->table().count(), 4);
            QCOMPARE(model->status(),
                     QStringLiteral("Showing the copy of 13 Dec 2026 09:00; F5 downloads the latest"));
            // Type 0's two-minute-old copy is fresh and shows without a request; at 09:05 nothing
            // is fetched for type 2, whose download was replaced.
            Clock::setFixed(kStart.addSecs(300));
            QTest::qWait(100);
        } else {
            // With no other choice, type 2's pending download runs at 09:05; after choosing type
            // 3, that type's download runs instead.
            QVERIFY(shown(*model, [&] { Clock::setFixed(kStart.addSecs(300)); }));
            QCOMPARE(model->table().count(), 4 - model->newsType());
        }
        // Type 0 was fetched only once, at 09:00.
        QCOMPARE(m_server->requestCount(kThisWeek), 1);
        QCOMPARE(m_server->requestCount(paths.at(2)), metalRequests);
        QCOMPARE(m_server->requestCount(paths.at(3)), cryptoRequests);
    }

    // Once a download that waited for its slot starts, the list's line no
    // longer names a time: the usual waiting line is back, and the list hears
    // of it then (the clock runs on its own here, so no jump repaints it).
    void startedDownloadShowsWaitingLine()
    {
        // An invalid time unpins the clock so it runs in real time and the hold-off ends on its
        // own.
        Clock::setFixed(QDateTime());
        // Keeps this address out of the limiter for 700 ms of real time, so the first selection
        // must wait for its slot.
        m_limiter->holdOff(QUrl(m_addresses[0]), Clock::now().addMSecs(700));
        auto model = newModel();
        QStringList lines;
        // Records row 0's title at each rowsRefreshed, so the test sees every line the list was
        // told about.
        connect(model.get(), &CalendarModel::rowsRefreshed, this,
                [&] { lines << model->row(0).StrEventsTitle; });
        model->selectNewsType(0);
        QVERIFY(!model->isWaiting());
        // Before the slot opens, the row names the download's time.
        QVERIFY(model->row(0).StrEventsTitle.startsWith(QStringLiteral("===== The download runs at ")));
        QVERIFY(shown(*model, [] {}));
        // The usual waiting line was among the lines reported once the download started.
        QVERIFY2(lines.contains(CalendarModel::waitingRowTitle()), qPrintable(lines.join(u'|')));
        QCOMPARE(model->table().count(), 4);
    }

    // Every request sent counts, each redirect hop included: an address that
    // redirects three times takes four requests a download, and one start
    // and one refresh never ask the host more than twice in five minutes.
    // The hop that waits says so, and the times are kept for the next start.
    void redirectHopsCountAgainstTheLimit()
    {
        // Three 302 hops lead to the feed, so each complete download takes four requests.
        const QStringList hops = {"/r0", "/r1", "/r2", kThisWeek};
        for (int i = 0; i + 1 < hops.size(); ++i)
            m_server->setResponse(hops[i],
                                  answer(302, "Found", QByteArray(), {{"Location", hops[i + 1].toLatin1()}}));
        m_addresses[0] = m_server->url(hops[0]).toString();
        // Counts requests over all four paths, everything sent for this address.
        const auto sent = [&] {
            int n = 0;
            for (const QString &hop : hops)
                n += m_server->requestCount(hop);
            return n;
        };
        QTemporaryDir dir;
        const QString times = dir.filePath(QStringLiteral("requests.txt"));
        // A limiter that keeps its request times in a file; a second RequestLimiter over the same
        // file reads them back as the next start would.
        RequestLimiter limiter(times);
        auto model = newModel();
        // Replaces the shared limiter, so only this file-backed one counts here.
        model->session()->setLimiter(&limiter);

        model->selectNewsType(0);
        QTest::qWait(300);
        // At 09:00, r0 and r1 go out and use both slots; the third hop waits.
        QCOMPARE(sent(), 2);
        QCOMPARE(model->status(),
                 QStringLiteral("The next download runs at 09:05 (the feed allows two in five minutes)"));
        // The times already written to the file put the next slot at 09:05.
        QCOMPARE(RequestLimiter(times).nextSlot(m_addresses[0]), kStart.addSecs(300));
        QVERIFY(shown(*model, [&] { Clock::setFixed(kStart.addSecs(300)); }));
        // At 09:05 the last two hops complete the download: four requests in all.
        QCOMPARE(sent(), 4);
        QCOMPARE(model->table().count(), 4);

        model->session()->refreshNow();
        QTest::qWait(300);
        // The refresh at 09:05 finds both slots taken by the 09:05 hops, so nothing is sent yet.
        QCOMPARE(sent(), 4);
        Clock::setFixed(kStart.addSecs(600));
        QTest::qWait(300);
        // At 09:10 two more hops go out and the third waits until 09:15, while the copy from 09:05
        // stays on screen.
        QCOMPARE(sent(), 6);
        QCOMPARE(model->status(),
                 QStringLiteral("The next download runs at 09:15 (the feed allows two in five minutes); "
                                "showing the copy of 13 Dec 2026 09:05"));
        QVERIFY(shown(*model, [&] { Clock::setFixed(kStart.addSecs(900)); }));
        // At 09:15 the last two hops finish the refresh: eight requests for two downloads.
        QCOMPARE(sent(), 8);
        // The two 09:15 requests put the next slot at 09:15 + 5 min = 09:20.
        QCOMPARE(RequestLimiter(times).nextSlot(m_addresses[0]), kStart.addSecs(1200));
    }

    void tooManyRequestsWaitsAndRetries_data()
    {
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<QString>("nextTry");
        // Retry-After of 120 s after the 429 at 09:05 gives 09:07; a date gives its own time; with
        // no header the test expects 09:10, five minutes after the answer.
        QTest::newRow("seconds") << QByteArray("120") << QStringLiteral("09:07");
        QTest::newRow("date") << QByteArray("Sun, 13 Dec 2026 09:20:00 GMT") << QStringLiteral("09:20");
        QTest::newRow("none") << QByteArray() << QStringLiteral("09:10");
    }
    void tooManyRequestsWaitsAndRetries()
    {
        QFETCH(QByteArray, retryAfter);
        QFETCH(QString, nextTry);
        auto model = newModel();
        QVERIFY(shown(*model, [&] { model->selectNewsType(0); }));
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!retryAfter.isEmpty())
            headers = {{"Retry-After", retryAfter}};
        m_server->setResponse(kThisWeek, answer(429, "Too Many Requests", "slow down", headers));
        // At 09:05 only the 09:00 request is in the window, so the refresh goes out and meets the
        // 429.
        Clock::advance(5 * 60 * 1000);
        QVERIFY(shown(*model, [&] { model->session()->refreshNow(); }));
        // The time waited for comes first, where the status bar never shortens it.
        QCOMPARE(model->status(),
                 QStringLiteral("Next try at ") + nextTry +
                     QStringLiteral("; download failed: server answered 429 Too Many Requests; "
                                    "showing the copy of 13 Dec 2026 09:00"));
        QCOMPARE(model->table().count(), 4);

        // The retry gets three events, so its success shows as three rows.
        m_server->setResponse(kThisWeek, answer(200, "OK", feedXml(weekEvents().mid(0, 3))));
        const QTime at = QTime::fromString(nextTry, QStringLiteral("HH:mm"));
        Clock::setFixed(QDateTime(kStart.date(), at.addSecs(-1), Qt::UTC));
        // One second before the named time no retry is sent.
        QTest::qWait(100);
        QCOMPARE(m_server->requestCount(kThisWeek), 2);
        // The retry goes out exactly at the named time.
        QVERIFY(shown(*model, [&] { Clock::setFixed(QDateTime(kStart.date(), at, Qt::UTC)); }));
        QCOMPARE(m_server->requestCount(kThisWeek), 3);
        QCOMPARE(model->table().count(), 3);
    }

    // A 429 that came while the clock was a month ahead: once the clock is
    // put right the wait is at most a day, not a month.
    void holdOffFromClockAheadEndsWithinADay()
    {
        const QDateTime ahead = kStart.addDays(30);
        // Thirty days ahead; the first download and the 429 both happen on that day.
        Clock::setFixed(ahead);
        auto model = newModel();
        QVERIFY(shown(*model, [&] { model->selectNewsType(0); }));
        m_server->setResponse(kThisWeek,
                              answer(429, "Too Many Requests", "slow down", {{"Retry-After", "3600"}}));
        Clock::advance(5 * 60 * 1000);
        QVERIFY(shown(*model, [&] { model->session()->refreshNow(); }));
        // Retry-After 3600 from the 09:05 answer gives 10:05 on the ahead day.
        QVERIFY2(model->status().startsWith(QStringLiteral("Next try at 10:05; ")),
                 qPrintable(model->status()));

        m_server->setResponse(kThisWeek, answer(200, "OK", feedXml(weekEvents().mid(0, 3))));
        Clock::setFixed(kStart);
        // Once the clock is put back, the month-long wait is cut to one day: the next download
        // runs at 09:00 the next day.
        QVERIFY2(model->status().startsWith(QStringLiteral("The next download runs at 14 Dec 2026 09:00")),
                 qPrintable(model->status()));
        // Reaching that time runs the download, which brings the three events.
        QVERIFY(shown(*model, [&] { Clock::setFixed(kStart.addDays(1)); }));
        QCOMPARE(model->table().count(), 3);
    }

    // The copy's validators go out; 304 keeps the rows and renews the copy's time.
    void notModifiedKeepsCopy()
    {
        auto model = newModel();
        QVERIFY(shown(*model, [&] { model->selectNewsType(0); }));
        m_server->setResponse(kThisWeek, answer(304, "Not Modified"));
        Clock::advance(10 * 60 * 1000);
        // Created just before the refresh, so only a rebuild caused by the 304 would be recorded.
        QSignalSpy rebuilt(model.get(), &CalendarModel::rowsRebuilt);
        QVERIFY(shown(*model, [&] { model->session()->refreshNow(); }));
        // The refresh sent the stored ETag as If-None-Match.
        QVERIFY(m_server->requestHeaders(kThisWeek).constLast().contains("If-None-Match: \"v1\""));
        QCOMPARE(model->status(), QStringLiteral("The calendar is up to date (checked 13 Dec 2026 09:10)"));
        QCOMPARE(model->table().count(), 4);
        QVERIFY(rebuilt.isEmpty());
        FeedCopy copy;
        QCOMPARE(m_copies->load(0, 0, &copy), FeedCopies::Load::Loaded);
        // The copy's time moves to the 09:10 check though its content is unchanged.
        QCOMPARE(copy.fetched, kStart.addSecs(600));
        QCOMPARE(copy.etag, QByteArray("\"v1\""));
    }

    // A refresh that brings a changed week keeps the currency view, the
    // chosen event and the panel, and tells the list to keep its place.
    void refreshKeepsPlace()
    {
        auto model = newModel();
        QVERIFY(shown(*model, [&] { model->selectNewsType(0); }));
        // Shows only the EUR rows: CPI y/y at position 0 and PPI m/m at 1.
        model->flagClicked(QStringLiteral("EUR"));
        model->selectShownRow(1); // "PPI m/m"
        model->showPanel(CalendarModel::DetailsPanel);
        // The chosen event's title comes from the full table, so it can be checked after rows
        // move.
        const QString chosen = model->table().titles.value(model->currentEvent());
        QVERIFY(chosen.startsWith(QStringLiteral("PPI")));

        QList<FixtureEvent> changed = weekEvents();
        // A new EUR event earlier than all the others goes first and shifts every row down one.
        changed.prepend(FixtureEvent{.title = QStringLiteral("GDP q/q"),
                                     .country = QStringLiteral("EUR"),
                                     .date = QStringLiteral("12-13-2026"),
                                     .time = QStringLiteral("8:00am")});
        m_server->setResponse(kThisWeek, answer(200, "OK", feedXml(changed)));
        Clock::advance(5 * 60 * 1000);
        QSignalSpy rebuilt(model.get(), &CalendarModel::rowsRebuilt);
        QSignalSpy replaced(model.get(), &CalendarModel::rowsReplaced);
        QVERIFY(shown(*model, [&] { model->session()->refreshNow(); }));
        // Five events in all, three of them EUR: GDP, CPI and PPI.
        QCOMPARE(model->table().count(), 5);
        QCOMPARE(model->filterMode(), int(CalendarModel::CurrencyView));
        QCOMPARE(model->rowCount(), 3);
        QVERIFY(titles(*model).at(0).startsWith(QStringLiteral("GDP")));
        QCOMPARE(model->table().titles.value(model->currentEvent()), chosen);
        // PPI m/m moved from filtered position 1 to 2 and is still chosen.
        QCOMPARE(model->filteredPosition(), 2);
        QCOMPARE(model->panelInFront(), int(CalendarModel::DetailsPanel));
        // Rows are replaced once and never rebuilt, which lets the list keep its place.
        QCOMPARE(replaced.size(), 1);
        QVERIFY(rebuilt.isEmpty());
    }

    // A trader's day: EUR and USD with Low hidden, through a refresh, next
    // week and back, another news type and back, new addresses ("Set Server
    // XML") and a restart; every download shows the chosen rows.
    void choicesSurviveEveryDownload()
    {
        // Every event falls on the second day; impact defaults to High, and Low marks the rows the
        // filter hides.
        auto event = [](const char *title, const char *country, const char *impact = "High") {
            return FixtureEvent{.title = QLatin1String(title),
                                .country = QLatin1String(country),
                                .date = QStringLiteral("12-14-2026"),
                                .impact = QLatin1String(impact)};
        };
        // This week: A USD, B EUR Low, C GBP, D EUR; with EUR and USD chosen and Low hidden, only
        // A and D show.
        m_server->setResponse(kThisWeek, answer(200, "OK",
                                                feedXml({event("A", "USD"), event("B", "EUR", "Low"),
                                                         event("C", "GBP"), event("D", "EUR")})));
        m_server->setResponse(
            kNextWeek,
            answer(200, "OK", feedXml({event("N1", "EUR"), event("N2", "CAD"), event("N3", "USD", "Low")})));
        const QString energy = QStringLiteral("/energy.xml");
        m_server->setResponse(energy, answer(200, "OK", feedXml({event("X1", "USD"), event("X2", "AUD")})));
        const QString mirror = QStringLiteral("/mirror.xml");
        m_server->setResponse(
            mirror,
            answer(200, "OK", feedXml({event("M1", "USD"), event("M2", "EUR", "Low"), event("M3", "GBP")})));
        // The settings file the program reads at start, with CRLF line ends, giving type 0's
        // this-week and next-week addresses and type 1's address.
        m_program->writeFile(QStringLiteral("tidemark-events.ini"),
                             "[QEV]\r\nFFXML=" + m_server->url(kThisWeek).toEncoded() +
                                 "\r\nEEXML=" + m_server->url(energy).toEncoded() +
                                 "\r\n[Tidemark]\r\nNEXTWEEK_FFXML=" + m_server->url(kNextWeek).toEncoded() +
                                 "\r\n");

        struct Run
        {
            // Declared before the model built from it, so it is constructed first and destroyed
            // last.
            Settings settings;
            CalendarModel model;
            explicit Run(const QString &file) : settings(file), model(settings) {}
        };
        // Unlike newModel, addresses come from the settings file, so a restart re-reads what the
        // first run saved.
        auto start = [this] {
            auto run = std::make_unique<Run>(m_program->settingsPath());
            run->model.session()->setCopies(m_copies);
            run->model.session()->setLimiter(m_limiter);
            return run;
        };
        // A fresh copy is shown at once, a download later: either counts.
        auto showsAfter = [](CalendarModel &model, const std::function<void()> &action) {
            QSignalSpy spy(&model, &CalendarModel::feedShown);
            action();
            // Accepts a feedShown emitted inside action, such as a fresh copy shown at once, or
            // one that arrives within ten seconds.
            return !spy.isEmpty() || spy.wait(10000);
        };
        // Five minutes on, the copies are past the five-minute freshness and the limiter's slots
        // are free.
        auto later = [] { Clock::advance(5 * 60 * 1000); };
        const QStringList chosen = {QStringLiteral("EUR"), QStringLiteral("USD")};

        auto run = start();
        CalendarModel &model = run->model;
        QVERIFY(showsAfter(model, [&] { model.calendarStart(); }));
        model.toggleCurrency(QStringLiteral("EUR"));
        model.toggleCurrency(QStringLiteral("USD"));
        model.toggleImpact(ImpactClass::Low);
        QCOMPARE(titles(model), QStringList({"A", "D"}));

        later();
        QVERIFY(showsAfter(model, [&] { model.session()->refreshNow(); }));
        QCOMPARE(titles(model), QStringList({"A", "D"}));
        later();
        QVERIFY(showsAfter(model, [&] { model.selectWeek(CalendarModel::NextWeek); }));
        QCOMPARE(titles(model), QStringList({"N1"}));
        // Next week shows N1 only: N2 is CAD, and N3 is a Low USD event, counted in the caption.
        QCOMPARE(model.hiddenRowsCaption(), QStringLiteral("1 row hidden (Low)"));
        QVERIFY(showsAfter(model, [&] { model.selectWeek(CalendarModel::ThisWeek); }));
        QCOMPARE(titles(model), QStringList({"A", "D"}));
        later();
        QVERIFY(showsAfter(model, [&] { model.selectNewsType(1); }));
        QCOMPARE(titles(model), QStringList({"X1"}));
        QVERIFY(showsAfter(model, [&] { model.selectNewsType(0); }));
        QCOMPARE(titles(model), QStringList({"A", "D"}));
        later();
        QVERIFY(showsAfter(model, [&] {
            // Setting the address through the settings starts a download from the mirror at once.
            QVERIFY(run->settings.set(Settings::Key::ForexAddress, m_server->url(mirror).toString()));
        }));
        QCOMPARE(m_server->requestCount(mirror), 1);
        // The mirror's M2 is Low and M3 is GBP, so only M1 shows, and the choices are kept.
        QCOMPARE(titles(model), QStringList({"M1"}));
        QCOMPARE(model.currencies(), chosen);
        QCOMPARE(model.selectedCaption(), QStringLiteral(" Selected by Country : EUR, USD"));

        // Destroys the first run before the second reads the same settings file and copies.
        run.reset();
        run = start();
        QVERIFY(showsAfter(run->model, [&] { run->model.calendarStart(); }));
        QCOMPARE(titles(run->model), QStringList({"M1"}));
        QCOMPARE(run->model.currencies(), chosen);
        // The hidden impacts survive the restart as a bit set.
        QCOMPARE(run->model.hiddenImpacts(), impactBit(ImpactClass::Low));
        QCOMPARE(run->model.selectedCaption(), QStringLiteral(" Selected by Country : EUR, USD"));
    }

    // Next week where the type has an address; a 404 there is news, not a
    // failure, and the calendar goes back to this week.
    void nextWeekNotPublished()
    {
        // Only type 0 gets a next-week address, and the server has no answer set for that path
        // yet.
        m_nextWeek[0] = m_server->url(kNextWeek).toString();
        auto model = newModel();
        QSignalSpy weeks(model.get(), &CalendarModel::weekChanged);
        QVERIFY(shown(*model, [&] { model->selectNewsType(0); }));
        QVERIFY(model->offersNextWeek(0));
        QVERIFY(!model->offersNextWeek(1));

        // Hourly refresh, and the host's slots free again: after next week's
        // 404 this week's copy is fresh, so it is not downloaded again.
        model->session()->setRefreshMinutes(60);
        Clock::advance(10 * 60 * 1000);
        QVERIFY(shown(*model, [&] { model->selectWeek(CalendarModel::NextWeek); }));
        QCOMPARE(model->week(), int(CalendarModel::ThisWeek));
        // Two week changes: to next week, then back to this week after the 404.
        QCOMPARE(weeks.size(), 2);
        QCOMPARE(model->weekCaption(), QStringLiteral("This week"));
        QCOMPARE(model->status(), QStringLiteral("Next week is not published yet; showing this week"));
        QCOMPARE(model->table().count(), 4); // this week's copy at once
        QTest::qWait(100);
        QCOMPARE(m_server->requestCount(kThisWeek), 1);
        // At 09:10 this week's copy is ten minutes old, fresh under the hourly interval, so only
        // next week's path was requested.
        QCOMPARE(m_server->requestCount(kNextWeek), 1);

        // Next week now answers with the events from the third on, two rows, saved as their own
        // copy under week index 1.
        m_server->setResponse(kNextWeek, answer(200, "OK", feedXml(weekEvents().mid(2))));
        Clock::advance(5 * 60 * 1000);
        QVERIFY(shown(*model, [&] { model->selectWeek(CalendarModel::NextWeek); }));
        QCOMPARE(model->week(), int(CalendarModel::NextWeek));
        QCOMPARE(model->weekCaption(), QStringLiteral("Next week"));
        QCOMPARE(model->table().count(), 2);
        QCOMPARE(m_copies->load(0, 1, nullptr), FeedCopies::Load::Loaded);

        // A type without a next-week address offers this week only.
        model->selectNewsType(1);
        // Switching to type 1, which has no next-week address, returns to this week.
        QCOMPARE(model->week(), int(CalendarModel::ThisWeek));
        model->selectWeek(CalendarModel::NextWeek);
        QCOMPARE(model->week(), int(CalendarModel::ThisWeek));
        QCOMPARE(model->status(), QStringLiteral("Energy News offers this week only"));
    }

    // New addresses apply to the next download; the shown type's new
    // address is fetched at once, an unchanged one is not.
    void changedAddressFetchedAtOnce()
    {
        auto model = newModel();
        QVERIFY(shown(*model, [&] { model->selectNewsType(0); }));
        model->addressesChanged();
        QTest::qWait(100);
        // With no address changed, no new request is made.
        QCOMPARE(m_server->requestCount(kThisWeek), 1);

        m_server->setResponse(QStringLiteral("/mirror.xml"), answer(200, "OK", feedXml(weekEvents().mid(1))));
        // The model reads addresses through newModel's function, so the change is seen at once.
        m_addresses[0] = m_server->url(QStringLiteral("/mirror.xml")).toString();
        // Five minutes on, the limiter has a free slot for the new address.
        Clock::advance(5 * 60 * 1000);
        QVERIFY(shown(*model, [&] { model->addressesChanged(); }));
        QCOMPARE(m_server->requestCount(QStringLiteral("/mirror.xml")), 1);
        // The mirror serves the events from the second on: three rows.
        QCOMPARE(model->table().count(), 3);
    }

    // The strike alarm is armed for the second after the next event is due
    // (an event due in this very second is not yet struck), and the minute
    // ticks go on between events.
    void strikeOnTheSecond_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::newRow("half a minute before") << QTime(9, 0, 30);
        QTest::newRow("a minute before") << QTime(9, 0);
        QTest::newRow("due this second") << QTime(9, 1, 0, 400);
    }
    void strikeOnTheSecond()
    {
        QFETCH(QTime, now);
        Clock::setFixed(QDateTime(kStart.date(), now, Qt::UTC));
        CalendarModel model;
        // deliverFeed gives the feed straight to the model, with no server or session involved.
        deliverFeed(model, feedXml(weekEvents())); // Retail Sales at 09:01:00
        // The clock follows the alarm until the row is struck.
        QDateTime struckAt;
        // Follows at most three alarms, because minute ticks may come before the strike alarm;
        // each alarm is checked a millisecond early and then exactly on time.
        for (int i = 0; i < 3 && !struckAt.isValid(); ++i) {
            const QDateTime at = model.nextStrikeCheck();
            Clock::setFixed(at.addMSecs(-1));
            QVERIFY(!model.row(0).struck);
            Clock::setFixed(at);
            if (model.row(0).struck)
                struckAt = at;
        }
        // The event is due at 09:01:00, so 09:01:01 is the first instant it counts as passed; an
        // event due in the current second stays unstruck.
        QCOMPARE(struckAt, QDateTime(kStart.date(), QTime(9, 1, 1), Qt::UTC));
        // CPI y/y is due the next day.
        QVERIFY(!model.row(1).struck);
    }

    // An event's row is struck once its time has passed, in place: the
    // rows are refreshed, never rebuilt.
    void strikeFollowsClock()
    {
        // 09:00:30, half a minute before Retail Sales is due.
        Clock::setFixed(kStart.addSecs(30));
        CalendarModel model;
        deliverFeed(model, feedXml(weekEvents()));
        QVERIFY(!model.row(0).struck);
        QSignalSpy rebuilt(&model, &CalendarModel::rowsRebuilt);
        QSignalSpy refreshed(&model, &CalendarModel::rowsRefreshed);
        Clock::advance(40 * 1000); // 09:01:10, past the 09:01 minute
        QVERIFY(model.row(0).struck);
        QVERIFY(!model.row(1).struck);
        // The clock change alone sends rowsRefreshed for the struck row, and the rows are not
        // rebuilt.
        QVERIFY(!refreshed.isEmpty());
        QVERIFY(rebuilt.isEmpty());
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCalendarRefresh)
#include "tst_calendarmodel_refresh.moc"
