// Notifications before chosen events as the program sends them: the main
// window on a private session bus with a recording notification service,
// a loopback feed and the test clock.
#include "calendar/calendarfixture.h"
#include "calendar/calendarmodel.h"
#include "calendar/feed/feedcopies.h"
#include "calendar/feed/feedparser.h"
#include "calendar/views/calendarwidget.h"
#include "calendar/views/eventlist.h"
#include "chrome/eventnotifications.h"
#include "chrome/mainwindow.h"
#include "chrome/notificationpreferences.h"
#include "chrome/preferencesdialog.h"
#include "platform/clock.h"
#include "platform/savedialogs.h"
#include "settings/settings.h"
#include "support/calendarreader.h"
#include "support/httpserver.h"
#include "support/privatebus.h"
#include "support/recorders.h"
#include "support/tempprogram.h"
#include "ui/resources.h"
#include "ui/statusbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace tidemark;
using namespace tidemark::test;

namespace {

// Every test function starts the frozen clock here; init sets it and cleanup clears it.
const QDateTime kStart(QDate(2025, 1, 6), QTime(8, 0), Qt::UTC);

// Monday 6 January 2025, GMT; the clock starts at 08:00. Titles reach the
// desktop as the list shows them ("m/m" spelled out).
QByteArray week()
{
    // The expected results in this file never include the one at 7:30am, which has begun before
    // the 08:00 start, nor the all-day or tentative events, though Tentative Talk is High.
    QList<FixtureEvent> events;
    events << FixtureEvent{.title = QStringLiteral("Old News"),
                           .country = QStringLiteral("CAD"),
                           .date = QStringLiteral("01-06-2025"),
                           .time = QStringLiteral("7:30am"),
                           .impact = QStringLiteral("High")}; // begun before the start
    // The '<' in the previous value lets whatTheDesktopReceives check that the body is escaped.
    events << FixtureEvent{.title = QStringLiteral("CPI m/m"),
                           .country = QStringLiteral("USD"),
                           .date = QStringLiteral("01-06-2025"),
                           .time = QStringLiteral("8:30am"),
                           .impact = QStringLiteral("High"),
                           .forecast = QStringLiteral("0.3%"),
                           .previous = QStringLiteral("<0.2%")};
    events << FixtureEvent{.title = QStringLiteral("Trade Balance"),
                           .country = QStringLiteral("JPY"),
                           .date = QStringLiteral("01-06-2025"),
                           .time = QStringLiteral("8:40am"),
                           .impact = QStringLiteral("High")};
    // The ampersand reaches the summary unescaped, as the High and Medium row expects.
    events << FixtureEvent{.title = QStringLiteral("German ZEW & Sentiment"),
                           .country = QStringLiteral("EUR"),
                           .date = QStringLiteral("01-06-2025"),
                           .time = QStringLiteral("8:45am"),
                           .impact = QStringLiteral("Medium")};
    events << FixtureEvent{.title = QStringLiteral("Retail Sales"),
                           .country = QStringLiteral("GBP"),
                           .date = QStringLiteral("01-06-2025"),
                           .time = QStringLiteral("9:00am"),
                           .impact = QStringLiteral("Low")};
    events << FixtureEvent{.title = QStringLiteral("Bank Holiday"),
                           .country = QStringLiteral("NZD"),
                           .date = QStringLiteral("01-06-2025"),
                           .time = QStringLiteral("All Day"),
                           .impact = QStringLiteral("Holiday")};
    events << FixtureEvent{.title = QStringLiteral("Tentative Talk"),
                           .country = QStringLiteral("AUD"),
                           .date = QStringLiteral("01-06-2025"),
                           .time = QStringLiteral("Tentative"),
                           .impact = QStringLiteral("High")};
    return feedXml(events);
}

// Three High releases at 09:32 and a Medium one at 09:33 on the same Monday.
QByteArray sameMinuteWeek()
{
    QList<FixtureEvent> events;
    // These events feed oneNotificationPerMinute. The Medium one at 9:33am checks that a
    // neighbouring minute is not merged into the 9:32 group.
    for (const auto &[country, title] : {std::pair{"USD", "Core PCE"}, {"EUR", "CPI Flash"}, {"GBP", "GDP"}})
        events << FixtureEvent{.title = QLatin1String(title),
                               .country = QLatin1String(country),
                               .date = QStringLiteral("01-06-2025"),
                               .time = QStringLiteral("9:32am"),
                               .impact = QStringLiteral("High")};
    events << FixtureEvent{.title = QStringLiteral("Speech"),
                           .country = QStringLiteral("CHF"),
                           .date = QStringLiteral("01-06-2025"),
                           .time = QStringLiteral("9:33am"),
                           .impact = QStringLiteral("Medium")};
    return feedXml(events);
}

// Reduces a recorded call to time|summary|urgency|sound so that a whole run compares as one string
// list. Urgency 2, the critical level of desktop notifications, reads as critical. Only the sound
// name message-new-instant reads as sound.
QString describe(const NotifyCall &call)
{
    const bool critical = call.hints.value(QStringLiteral("urgency")).toInt() == 2;
    const bool sound = call.hints.value(QStringLiteral("sound-name")).toString() == u"message-new-instant";
    return call.at.toString(QStringLiteral("HH:mm")) + QLatin1Char('|') + call.summary +
           (critical ? QStringLiteral("|critical") : QStringLiteral("|normal")) +
           (sound ? QStringLiteral("|sound") : QStringLiteral("|silent"));
}

} // namespace

class TestEventNotifications : public QObject
{
    Q_OBJECT

    TempProgramFolder *m_program = nullptr;
    // init creates each of these fresh and cleanup deletes them, so every test function and data
    // row gets its own program folder, server, recorders and bus.
    LoopbackHttpServer *m_server = nullptr;
    MessageRecorder *m_messages = nullptr;
    DesktopRecorder *m_desktop = nullptr;
    PrivateBus *m_bus = nullptr;

    // Windows take this object by reference. A set() made during a run, as in
    // acrossRestartsAndChanges, therefore reaches the running planner.
    std::unique_ptr<Settings> m_programSettings;

    // What the settings file holds now, read anew.
    Settings settings() const { return Settings(m_program->settingsPath()); }

    // A window on bus that has shown the week and heard back from the bus.
    std::unique_ptr<MainWindow> openWindow(const QDBusConnection &bus)
    {
        auto window = std::make_unique<MainWindow>(*m_programSettings, bus);
        const CalendarModel *model = window->calendar()->model();
        // Attached before show, so a feedShown fired during start-up is not lost.
        QSignalSpy shown(model, &CalendarModel::feedShown);
        window->show();
        // A restart within the refresh interval shows the saved copy and
        // downloads nothing.
        // The planner starts looking after the first frame.
        if (!QTest::qWaitForWindowExposed(window.get()) ||
            !QTest::qWaitFor([&] { return !window->notifications()->planner()->isHeld(); }, 5000) ||
            !(model->session()->isShowingGoodCopy() || shown.wait(10000)) || !settle(*window))
            return nullptr;
        // Reaching here means all four waits succeeded in order. A null return lets the caller
        // fail at QVERIFY(window).
        return window;
    }

    static bool settle(const MainWindow &window)
    {
        // Settled means the notifier has no call still pending, so server.calls holds every
        // delivery before the test reads it.
        return QTest::qWaitFor([&] { return window.notifications()->notifier()->pendingCalls() == 0; }, 5000);
    }

    // Moves the clock a minute at a time, letting each delivery finish.
    static bool runClockTo(const MainWindow &window, const QTime &until)
    {
        // One-minute steps visit every minute up to until, so each lead moment gets its own tick;
        // 08:00 to 09:30 is 90 steps. Only the time of day is compared, so until must lie later on
        // the same day. Returns false on the first step that does not settle within five seconds.
        while (Clock::now().time() < until) {
            Clock::advance(60000);
            if (!settle(window))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase() { initResources(); }

    void init()
    {
        Clock::setFixed(kStart);
        m_program = new TempProgramFolder;
        m_server = new LoopbackHttpServer;
        QVERIFY(m_server->start());
        // The feed is served from a loopback server, and the ini written next points FFXML at it.
        m_server->setResponse(QStringLiteral("/forex.xml"), answer(200, "OK", week()));
        m_program->writeFile(QStringLiteral("tidemark-events.ini"),
                             "[QEV]\r\nFFXML=" + m_server->url(QStringLiteral("/forex.xml")).toEncoded() +
                                 "\r\n");
        // Loaded only after the ini is written, so the start settings see the feed address.
        m_programSettings = loadStartSettings();
        m_messages = new MessageRecorder;
        m_desktop = new DesktopRecorder;
        m_bus = new PrivateBus;
        // A private bus that failed to start stops the row at once, with the bus's own error text.
        QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->error()));
    }

    void cleanup()
    {
        delete m_bus;
        delete m_desktop;
        delete m_messages;
        delete m_server;
        m_programSettings.reset();
        // The program folder goes last, after the settings object that reads from it.
        delete m_program;
        Clock::setFixed(QDateTime());
    }

    // With the defaults (15 minutes before High), CPI at 08:30 is sent at 08:15 and Trade Balance
    // at 08:40 at 08:25. With 60, the lead moments 07:30 and 07:40 fall before the 08:00 start, so
    // both are sent at 08:00 with the 30 and 40 minutes they have left.
    void leadTimesAndImpacts_data()
    {
        QTest::addColumn<QString>("notify");
        QTest::addColumn<QString>("leads");
        QTest::addColumn<QString>("impacts");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<QStringList>("expected");

        // Empty: the setting keeps its default.
        QTest::newRow("defaults: 15 min before High")
            << ""
            << ""
            << ""
            << ""
            << QStringList{"08:15|USD · CPI : Month Over Month in 15 min|critical|sound",
                           "08:25|JPY · Trade Balance in 15 min|critical|sound"};
        // CPI's 30-minute moment is exactly the 08:00 start. Both events are sent again 5 minutes
        // before, and only those later calls are critical.
        QTest::newRow("30 and 5 min: critical only at the last")
            << ""
            << "30, 5"
            << ""
            << ""
            << QStringList{"08:00|USD · CPI : Month Over Month in 30 min|normal|sound",
                           "08:10|JPY · Trade Balance in 30 min|normal|sound",
                           "08:25|USD · CPI : Month Over Month in 5 min|critical|sound",
                           "08:35|JPY · Trade Balance in 5 min|critical|sound"};
        // Adding Medium brings in the EUR event at 08:45, sent at 08:30 and not critical.
        QTest::newRow("High and Medium")
            << ""
            << "15"
            << "High,Medium"
            << ""
            << QStringList{"08:15|USD · CPI : Month Over Month in 15 min|critical|sound",
                           "08:25|JPY · Trade Balance in 15 min|critical|sound",
                           "08:30|EUR · German ZEW & Sentiment in 15 min|normal|sound"};
        // The Low event at 9:00 is sent at 08:45. A sound value of 0 makes it silent.
        QTest::newRow("Low without sound")
            << ""
            << "15"
            << "Low"
            << "0" << QStringList{"08:45|GBP · Retail Sales in 15 min|normal|silent"};
        // The start is already past both lead moments: each event once, with the time it really has.
        QTest::newRow("60 min, started late")
            << ""
            << "60"
            << ""
            << ""
            << QStringList{"08:00|USD · CPI : Month Over Month in 30 min|critical|sound",
                           "08:00|JPY · Trade Balance in 40 min|critical|sound"};
        // An impacts value of '-' selects no impact, so nothing is sent though notifications stay
        // on.
        QTest::newRow("no impact chosen") << ""
                                          << "15"
                                          << "-"
                                          << "" << QStringList{};
        // Notify 0 switches sending off whatever the other settings hold.
        QTest::newRow("switched off") << "0"
                                      << ""
                                      << ""
                                      << "" << QStringList{};
    }
    void leadTimesAndImpacts()
    {
        QFETCH(QString, notify);
        QFETCH(QString, leads);
        QFETCH(QString, impacts);
        QFETCH(QString, sound);
        QFETCH(QStringList, expected);
        const QList<std::pair<Settings::Key, QString>> values{{Settings::Key::Notify, notify},
                                                              {Settings::Key::NotifyLeadMinutes, leads},
                                                              {Settings::Key::NotifyImpacts, impacts},
                                                              {Settings::Key::NotifySound, sound}};
        // set is called only for non-empty values, and each call must succeed.
        for (const auto &[key, value] : values) {
            if (!value.isEmpty())
                QVERIFY(m_programSettings->set(key, value));
        }

        // The recording server registers on its own connection of the private bus before the
        // window opens, so the program finds a service when it starts.
        RecordingNotificationServer server(m_bus->connect(QStringLiteral("server")));
        QVERIFY(server.isRegistered());
        const auto window = openWindow(m_bus->connect(QStringLiteral("program")));
        QVERIFY(window);
        // 09:30 lies past every lead moment the rows use; the latest is 08:45.
        QVERIFY(runClockTo(*window, QTime(9, 30)));

        QStringList got;
        for (const NotifyCall &call : std::as_const(server.calls))
            got << describe(call);
        QCOMPARE(got, expected);
        // With a service present, the in-window notice stays hidden and no message box is shown.
        QVERIFY(!window->notifications()->notice()->isVisible());
        QVERIFY(m_messages->shown.isEmpty());
    }

    void whatTheDesktopReceives()
    {
        RecordingNotificationServer server(m_bus->connect(QStringLiteral("server")));
        const auto window = openWindow(m_bus->connect(QStringLiteral("program")));
        QVERIFY(window);
        // By 08:15 only CPI's 15-minute moment has come, so exactly one call exists.
        QVERIFY(runClockTo(*window, QTime(8, 15)));
        QCOMPARE(server.calls.size(), 1);
        const NotifyCall &call = server.calls.first();
        QCOMPARE(call.appName, QStringLiteral("Tidemark Events"));
        // replacesId 0 asks for a new bubble. expireTimeout -1 leaves expiry to the server. The
        // action list pairs the id default with the label Show.
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.actions, (QStringList{"default", "Show"}));
        QCOMPARE(call.expireTimeout, -1);
        QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("tidemark-events"));
        // The converted time as the list shows it, naming its zone; the body
        // is markup-safe for a server that reads markup.
        QCOMPARE(call.body,
                 QStringLiteral("Time: ") + window->calendar()->model()->table().converted.at(1) +
                     QStringLiteral(" (local time)\nImpact: High\nForecast: 0.3%\nPrevious: &lt;0.2%"));
        // Run from its own folder, the program hands the desktop a copy of its icon.
        QVERIFY(call.icon.startsWith(u"file://"));
        // The icon must name a local file that exists, not just carry the file scheme.
        QVERIFY(QFile::exists(QUrl(call.icon).toLocalFile()));
    }

    // Releases of one minute come as one notification with one sound; the
    // later lead time of that minute takes the earlier bubble's place.
    void oneNotificationPerMinute()
    {
        m_server->setResponse(QStringLiteral("/forex.xml"), answer(200, "OK", sameMinuteWeek()));
        QVERIFY(m_programSettings->set(Settings::Key::NotifyLeadMinutes, QStringLiteral("30, 5")));
        QVERIFY(m_programSettings->set(Settings::Key::NotifyImpacts, QStringLiteral("High, Medium")));
        RecordingNotificationServer server(m_bus->connect(QStringLiteral("server")));
        const auto window = openWindow(m_bus->connect(QStringLiteral("program")));
        QVERIFY(window);
        QVERIFY(runClockTo(*window, QTime(9, 40)));
        QStringList got;
        for (const NotifyCall &call : std::as_const(server.calls))
            got << describe(call);
        // Worked: 09:32 minus 30 is 09:02 and minus 5 is 09:27. The High group is critical only at
        // the 5-minute lead, and the Medium Speech stays normal at both.
        QCOMPARE(got, (QStringList{"09:02|3 events at 09:32 (local time)|normal|sound",
                                   "09:03|CHF · Speech in 30 min|normal|sound",
                                   "09:27|3 events at 09:32 (local time)|critical|sound",
                                   "09:28|CHF · Speech in 5 min|normal|sound"}));
        QCOMPARE(server.calls.at(0).body,
                 QStringLiteral("USD · Core PCE (High) in 30 min\nEUR · CPI Flash (High) in 30 min\n"
                                "GBP · GDP (High) in 30 min"));
        QCOMPARE(server.calls.at(0).replacesId, 0u);
        // Each later lead's call replaces the earlier bubble of the same minute: 09:27 replaces
        // 09:02, and 09:28 replaces 09:03.
        QCOMPARE(server.calls.at(2).replacesId, server.calls.at(0).id);
        QCOMPARE(server.calls.at(3).replacesId, server.calls.at(1).id);
        // A click on the notification of several shows the first of them.
        server.invokeAction(server.calls.at(2).id, QStringLiteral("default"));
        // Event 0 is Core PCE, the first of the group in the feed.
        QTRY_COMPARE(window->calendar()->model()->currentEvent(), 0);
    }

    // By default the currencies the calendar shows are announced: the
    // chosen set, one currency or several, or every one when none is chosen.
    void byCurrency_data()
    {
        QTest::addColumn<QString>("currencies");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("expected");
        // By 09:00 at the default lead, only USD and JPY events are due, so every row expects a
        // subset of these two.
        const QString usd = QStringLiteral("USD · CPI : Month Over Month in 15 min");
        const QString jpy = QStringLiteral("JPY · Trade Balance in 15 min");
        QTest::newRow("shown: USD") << "" << QStringList{"USD"} << QStringList{usd};
        QTest::newRow("shown: all") << "" << QStringList{} << QStringList{usd, jpy};
        QTest::newRow("shown: EUR and USD") << "" << QStringList{"EUR", "USD"} << QStringList{usd};
        QTest::newRow("shown: GBP and JPY") << "" << QStringList{"GBP", "JPY"} << QStringList{jpy};
        QTest::newRow("shown: EUR and GBP") << "" << QStringList{"EUR", "GBP"} << QStringList{};
        // A value of all announces every currency whatever the view shows.
        QTest::newRow("all while USD is shown") << "all" << QStringList{"USD"} << QStringList{usd, jpy};
        // A listed value overrides what is shown and matches regardless of case, so jpy picks JPY
        // while the USD on screen is ignored. EUR has no High event.
        QTest::newRow("listed") << "jpy, EUR" << QStringList{"USD"} << QStringList{jpy};
    }
    void byCurrency()
    {
        QFETCH(QString, currencies);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, expected);
        if (!currencies.isEmpty())
            QVERIFY(m_programSettings->set(Settings::Key::NotifyCurrencies, currencies));
        RecordingNotificationServer server(m_bus->connect(QStringLiteral("server")));
        const auto window = openWindow(m_bus->connect(QStringLiteral("program")));
        QVERIFY(window);
        // Applied after the window opens and before the clock moves, so every lead moment falls
        // after the choice.
        window->calendar()->model()->setCurrencies(chosen);
        QVERIFY(runClockTo(*window, QTime(9, 0)));
        QCOMPARE(server.summaries(), expected);
    }

    // The week of each news type chosen is watched whatever the screen
    // shows: next week, or another news type.
    void whateverIsOnScreen()
    {
        // With no country set, this event appears as USD in the expected summary.
        QList<FixtureEvent> energy{FixtureEvent{.title = QStringLiteral("Crude Oil Inventories"),
                                                .date = QStringLiteral("01-06-2025"),
                                                .time = QStringLiteral("8:50am")}};
        QList<FixtureEvent> next{FixtureEvent{.title = QStringLiteral("Next Week's"),
                                              .date = QStringLiteral("01-13-2025"),
                                              .time = QStringLiteral("8:30am")}};
        m_server->setResponse(QStringLiteral("/next.xml"), answer(200, "OK", feedXml(next)));
        // No response is set for /energy.xml, so energy's events can only come from the copy saved
        // below.
        m_program->writeFile(
            QStringLiteral("tidemark-events.ini"),
            "[QEV]\r\nFFXML=" + m_server->url(QStringLiteral("/forex.xml")).toEncoded() +
                "\r\nEEXML=" + m_server->url(QStringLiteral("/energy.xml")).toEncoded() +
                "\r\n[Tidemark]\r\nNEXTWEEK_FFXML=" + m_server->url(QStringLiteral("/next.xml")).toEncoded() +
                "\r\nNOTIFY_NEWS_TYPES=Forex, Energy\r\n");
        // Reloaded because the ini was rewritten after init loaded it.
        m_programSettings = loadStartSettings();
        // Energy's week as an earlier run saved it; the feed's limit leaves
        // no room for a third download here.
        QVERIFY(FeedCopies(FeedCopies::defaultFolder())
                    .save(1, 0,
                          FeedCopy{feedXml(energy),
                                   m_server->url(QStringLiteral("/energy.xml")).toString(),
                                   kStart,
                                   {},
                                   {}}));
        RecordingNotificationServer server(m_bus->connect(QStringLiteral("server")));
        const auto window = openWindow(m_bus->connect(QStringLiteral("program")));
        QVERIFY(window);
        CalendarModel *model = window->calendar()->model();
        QSignalSpy shown(model, &CalendarModel::feedShown);
        // The screen moves to next week before any lead moment, and the table then holds only next
        // week's event. This week's forex and energy events must still be announced.
        model->selectWeek(CalendarModel::NextWeek);
        QVERIFY(shown.wait(10000));
        QCOMPARE(model->table().titles, QStringList{"Next Week's"});
        QVERIFY(runClockTo(*window, QTime(9, 0)));
        QCOMPARE(server.summaries(),
                 (QStringList{"USD · CPI : Month Over Month in 15 min", "JPY · Trade Balance in 15 min",
                              "USD · Crude Oil Inventories in 15 min"}));

        // A click lands on the event's own week.
        server.invokeAction(server.calls.at(0).id, QStringLiteral("default"));
        // A click on the CPI notice brings the view back to this week and shows CPI's details.
        QTRY_COMPARE(model->week(), int(CalendarModel::ThisWeek));
        QTRY_VERIFY(model->details().contains(u"CPI : Month Over Month"));
    }

    // A click after a restart shows the event; what was announced stays
    // announced when the lead times change.
    void acrossRestartsAndChanges()
    {
        RecordingNotificationServer server(m_bus->connect(QStringLiteral("server")));
        {
            // This window lives only inside the block, so it is destroyed before the second one
            // starts. The second uses a new connection name on the same bus and server.
            const auto window = openWindow(m_bus->connect(QStringLiteral("first")));
            QVERIFY(window);
            QVERIFY(runClockTo(*window, QTime(8, 20)));
            QCOMPARE(server.summaries(), QStringList{"USD · CPI : Month Over Month in 15 min"});
        }
        const auto restarted = openWindow(m_bus->connect(QStringLiteral("second")));
        QVERIFY(restarted);
        CalendarModel *model = restarted->calendar()->model();
        // Event 0 is selected first, so a later currentEvent of 1 comes from the click.
        model->selectEventByTitle(0);
        server.invokeAction(server.calls.first().id, QStringLiteral("default"));
        QTRY_COMPARE(model->currentEvent(), 1);
        QVERIFY(model->details().contains(u"CPI : Month Over Month"));

        // The lead changes to 1 minute mid-run. CPI, already sent, is not sent again, and Trade
        // Balance at 08:40 is sent at 08:39.
        QVERIFY(m_programSettings->set(Settings::Key::NotifyLeadMinutes, QStringLiteral("1")));
        QVERIFY(runClockTo(*restarted, QTime(8, 45)));
        QCOMPARE(server.summaries(),
                 (QStringList{"USD · CPI : Month Over Month in 15 min", "JPY · Trade Balance in 1 min"}));
    }

    // A click lands in a view where the list, the pickers, the counter, the
    // header and the description all name the clicked event, whatever
    // currencies, week or impact filter were on screen: the event's currency
    // joins those chosen.
    void aClickLandsInAConsistentView_data()
    {
        QTest::addColumn<QStringList>("shown");  // the chosen currencies before
        QTest::addColumn<QString>("clicked");    // the currency of the event clicked
        QTest::addColumn<bool>("nextWeek");      // next week on screen
        QTest::addColumn<bool>("ofNextWeek");    // the event is next week's, clicked on its day
        QTest::addColumn<bool>("highHidden");    // the impact filter hides High
        QTest::addColumn<QStringList>("chosen"); // the chosen currencies afterwards
        QTest::addColumn<QString>("header");     // what LBL_SELECTED ends with afterwards
        // An empty list stands for all currencies. Those rows keep it empty, and the header reads
        // All Event.
        const QStringList all;
        QTest::newRow("all, USD clicked") << all << "USD" << false << false << false << all << "All Event";
        QTest::newRow("all, EUR clicked") << all << "EUR" << false << false << false << all << "All Event";
        // A single currency's header is its country's name. In the rows with two or three
        // currencies, the codes appear in alphabetical order in both the chosen list and the
        // header.
        QTest::newRow("USD, USD clicked") << QStringList{"USD"} << "USD" << false << false << false
                                          << QStringList{"USD"} << "United States of America";
        QTest::newRow("USD, EUR clicked") << QStringList{"USD"} << "EUR" << false << false << false
                                          << QStringList{"EUR", "USD"} << "EUR, USD";
        QTest::newRow("USD, JPY clicked") << QStringList{"USD"} << "JPY" << false << false << false
                                          << QStringList{"JPY", "USD"} << "JPY, USD";
        QTest::newRow("EUR and USD, JPY clicked")
            << QStringList{"EUR", "USD"} << "JPY" << false << false << false
            << QStringList{"EUR", "JPY", "USD"} << "EUR, JPY, USD";
        QTest::newRow("EUR and USD, USD clicked") << QStringList{"EUR", "USD"} << "USD" << false << false
                                                  << false << QStringList{"EUR", "USD"} << "EUR, USD";
        QTest::newRow("JPY, USD clicked, High hidden") << QStringList{"JPY"} << "USD" << false << false
                                                       << true << QStringList{"JPY", "USD"} << "JPY, USD";
        QTest::newRow("JPY next week, USD clicked") << QStringList{"JPY"} << "USD" << true << false << false
                                                    << QStringList{"JPY", "USD"} << "JPY, USD";
        QTest::newRow("EUR and USD next week, JPY clicked")
            << QStringList{"EUR", "USD"} << "JPY" << true << false << false
            << QStringList{"EUR", "JPY", "USD"} << "EUR, JPY, USD";
        QTest::newRow("all next week, JPY clicked, High hidden")
            << all << "JPY" << true << false << true << all << "All Event";
        QTest::newRow("USD, next week's JPY clicked") << QStringList{"USD"} << "JPY" << false << true << false
                                                      << QStringList{"JPY", "USD"} << "JPY, USD";
        QTest::newRow("EUR and USD next week, next week's JPY clicked")
            << QStringList{"EUR", "USD"} << "JPY" << true << true << false << QStringList{"EUR", "JPY", "USD"}
            << "EUR, JPY, USD";
    }
    void aClickLandsInAConsistentView()
    {
        QFETCH(QStringList, shown);
        QFETCH(QString, clicked);
        QFETCH(bool, nextWeek);
        QFETCH(bool, ofNextWeek);
        QFETCH(bool, highHidden);
        QFETCH(QStringList, chosen);
        QFETCH(QString, header);
        QList<FixtureEvent> next{FixtureEvent{.title = QStringLiteral("Next Week's"),
                                              .country = QStringLiteral("JPY"),
                                              .date = QStringLiteral("01-13-2025"),
                                              .time = QStringLiteral("8:30am"),
                                              .impact = QStringLiteral("High")}};
        m_server->setResponse(QStringLiteral("/next.xml"), answer(200, "OK", feedXml(next)));
        // Setting all currencies announces every currency whatever the view shows. Adding Medium
        // lets the EUR event at 08:45 be announced too.
        QVERIFY(m_programSettings->set(
            {{Settings::Key::NextWeekForex, m_server->url(QStringLiteral("/next.xml")).toString()},
             {Settings::Key::NotifyCurrencies, QStringLiteral("all")},
             {Settings::Key::NotifyImpacts, QStringLiteral("High, Medium")}}));
        RecordingNotificationServer server(m_bus->connect(QStringLiteral("server")));
        const auto window = openWindow(m_bus->connect(QStringLiteral("program")));
        QVERIFY(window);
        // By 08:31 the USD (08:15), JPY (08:25) and EUR (08:30) notices are all sent, in the order
        // that codes lists.
        QVERIFY(runClockTo(*window, QTime(8, 31)));
        // The week's USD, JPY and EUR events, each announced on its own.
        const QStringList codes{"USD", "JPY", "EUR"};
        QCOMPARE(server.calls.size(), codes.size());
        // Event indexes run one past the call index, because the table's event 0 is the 7:30am
        // event: USD is event 1, JPY 2, EUR 3.
        int clickedCall = int(codes.indexOf(clicked));
        QVERIFY(server.calls.at(clickedCall).summary.startsWith(clicked));
        int e = clickedCall + 1;

        CalendarModel *model = window->calendar()->model();
        // Returns true at once when the week is already shown, since no feedShown would come.
        // Otherwise it waits up to ten seconds for one.
        auto showWeek = [model](int week) {
            if (model->week() == week)
                return true;
            QSignalSpy weekShown(model, &CalendarModel::feedShown);
            model->selectWeek(week);
            return weekShown.wait(10000);
        };
        if (ofNextWeek) {
            // Shown once, next week's copy is saved; on its Monday its event
            // is announced from that copy.
            QVERIFY(showWeek(CalendarModel::NextWeek));
            // On 13 January at 08:10, next week's 08:30 event gets its 15-minute notice at 08:15
            // as the fourth call. It is event 0 of its one-event table.
            Clock::setFixed(QDateTime(QDate(2025, 1, 13), QTime(8, 10), Qt::UTC));
            QVERIFY(runClockTo(*window, QTime(8, 16)));
            QCOMPARE(server.calls.size(), codes.size() + 1);
            clickedCall = int(codes.size());
            QVERIFY(server.calls.at(clickedCall).summary.startsWith(u"JPY · Next Week's"));
            e = 0;
        }
        // The row's week, currencies and impact filter are set, and the selection is cleared, so
        // the click must undo each of them.
        QVERIFY(showWeek(nextWeek ? CalendarModel::NextWeek : CalendarModel::ThisWeek));
        model->setCurrencies(shown);
        if (highHidden)
            model->setHiddenImpacts(impactBit(ImpactClass::High));
        model->selectTableEvent(-1);
        // A currency view may already hold the event as current: wait for
        // the click itself.
        QSignalSpy click(window->notifications()->notifier(), &DesktopNotifier::activated);
        server.invokeAction(server.calls.at(clickedCall).id, QStringLiteral("default"));
        QTRY_COMPARE(click.count(), 1);
        QTRY_COMPARE(model->currentEvent(), e);
        QCOMPARE(model->panelInFront(), int(CalendarModel::DetailsPanel));
        QCOMPARE(model->week(), int(ofNextWeek ? CalendarModel::NextWeek : CalendarModel::ThisWeek));
        QCOMPARE(model->newsType(), 0);
        QCOMPARE(model->currencies(), chosen);
        // The filter no longer hides the event's impact, even in rows that hid High before the
        // click.
        QVERIFY(!model->isImpactHidden(impactClassOf(model->table().impacts.at(e))));

        const QString title = displayText(model->table().titles.at(e));
        QVERIFY(model->rowMap().contains(e));
        // Of each pair of pickers, the one visible in the window is checked; if the first is
        // hidden, the second is used.
        auto visible = [&](const char *a, const char *b) {
            auto *first = window->findChild<QComboBox *>(QLatin1String(a));
            auto *second = window->findChild<QComboBox *>(QLatin1String(b));
            return first->isVisibleTo(window.get()) ? first : second;
        };
        QComboBox *titles = visible("CMB_NEWSINDEX", "CMB_FILTERCOUNTRY");
        QComboBox *dates = visible("CMB_DATE", "CMB_FILDATE");
        QCOMPARE(titles->currentText(), title);
        QCOMPARE(dates->currentText(), model->table().converted.at(e));
        // The counter reads the title picker's index counted from 1, over its number of entries.
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("EVENT_COUNTER"))->text(),
                 QStringLiteral("Events Title : %1/%2").arg(titles->currentIndex() + 1).arg(titles->count()));
        QVERIFY2(
            window->findChild<QLabel *>(QStringLiteral("LBL_SELECTED"))->text().trimmed().endsWith(header),
            qPrintable(window->findChild<QLabel *>(QStringLiteral("LBL_SELECTED"))->text()));
        QVERIFY(
            window->findChild<QPlainTextEdit *>(QStringLiteral("NEWS_DATA"))->toPlainText().contains(title));
    }

    // One event from its row's menu, or the week from the menu bar, goes to
    // a calendar with a reminder at the first lead time.
    void toACalendarWithTheReminder()
    {
        // Given as 5, 30, the single event's reminder still comes out 30 minutes before.
        QVERIFY(m_programSettings->set(Settings::Key::NotifyLeadMinutes, QStringLiteral("5, 30")));
        const auto window = openWindow(m_bus->connect(QStringLiteral("program")));
        QVERIFY(window);
        const QTemporaryDir dir;
        QString path;
        // The handler returns whatever path holds when the dialog would open, so each save writes
        // the file chosen just before it. The handler is removed at the end.
        SaveDialogs::setHandler([&path](const SaveRequest &) { return path; });
        auto *list = window->findChild<EventList *>();
        QVERIFY(list);
        const CalendarModel *model = window->calendar()->model();
        // The list row that shows event 1, CPI, is looked up through rowMap, since row numbers and
        // event indexes can differ.
        const int row = int(model->rowMap().indexOf(1));

        path = dir.filePath(QStringLiteral("one.ics"));
        std::unique_ptr<QMenu> menu(list->createRowMenu(row, nullptr));
        QAction *add = menu->findChild<QAction *>(QStringLiteral("CMD_ADDICS"));
        QVERIFY(add);
        QCOMPARE(add->text(), QStringLiteral("Add to calendar\u2026"));
        add->trigger();
        // The file is read back by an outside Python reader into JSON, not by the program's own
        // code.
        CalendarReading one = readCalendarWithPython(path);
        QVERIFY2(one.ok, qPrintable(one.error));
        QJsonArray events = one.calendar.value(QStringLiteral("events")).toArray();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.at(0)[QStringLiteral("summary")].toString(),
                 QStringLiteral("USD: CPI : Month Over Month"));
        QJsonArray alarms = events.at(0)[QStringLiteral("alarms")].toArray();
        QCOMPARE(alarms.size(), 1);
        QCOMPARE(alarms.at(0)[QStringLiteral("minutes")].toInt(), -30);

        // The week: without reminders as before, or with them.
        for (const auto &[item, expected] :
             {std::pair{"CMD_EXPORTICS", 0}, std::pair{"CMD_EXPORTICSREMINDERS", 1}}) {
            path = dir.filePath(QLatin1String(item) + QStringLiteral(".ics"));
            auto *action = window->findChild<QAction *>(QLatin1String(item));
            QVERIFY(action);
            action->trigger();
            const CalendarReading week = readCalendarWithPython(path);
            QVERIFY2(week.ok, qPrintable(week.error));
            events = week.calendar.value(QStringLiteral("events")).toArray();
            QVERIFY(events.size() > 1);
            for (const QJsonValue &event : std::as_const(events))
                QCOMPARE(event[QStringLiteral("alarms")].toArray().size(), expected);
        }
        SaveDialogs::setHandler({});
    }

    void onceEachAlsoAfterARefreshAndARestart()
    {
        RecordingNotificationServer server(m_bus->connect(QStringLiteral("server")));
        {
            const auto window = openWindow(m_bus->connect(QStringLiteral("first")));
            QVERIFY(window);
            // Running to 08:16 sends CPI's notice only.
            QVERIFY(runClockTo(*window, QTime(8, 16)));
            QCOMPARE(server.summaries(), QStringList{"USD · CPI : Month Over Month in 15 min"});
            // The same week downloaded again.
            QSignalSpy shown(window->calendar()->model(), &CalendarModel::feedShown);
            // The same week is downloaded again, and the call count must stay at one.
            window->calendar()->model()->session()->refreshNow();
            QVERIFY(shown.wait(10000));
            QVERIFY(settle(*window));
            QCOMPARE(server.calls.size(), 1);
        }
        QVERIFY(QFile::exists(EventNotifications::logFilePath()));
        // The log file exists after the first window is gone, inside the program folder.
        QVERIFY(EventNotifications::logFilePath().startsWith(m_program->folder()));

        const auto restarted = openWindow(m_bus->connect(QStringLiteral("second")));
        QVERIFY(restarted);
        // After the restart only Trade Balance's 08:25 notice is new, and CPI still appears once.
        QVERIFY(runClockTo(*restarted, QTime(8, 30)));
        QCOMPARE(server.summaries(),
                 (QStringList{"USD · CPI : Month Over Month in 15 min", "JPY · Trade Balance in 15 min"}));
    }

    void aJumpOfTheClock()
    {
        RecordingNotificationServer server(m_bus->connect(QStringLiteral("server")));
        const auto window = openWindow(m_bus->connect(QStringLiteral("program")));
        QVERIFY(window);
        QVERIFY(server.calls.isEmpty());
        // A sleep from 08:00 to 08:35: CPI (08:30) has begun and is never
        // announced; the trade balance (08:40) is, once, with the 5 minutes
        // it really has.
        Clock::advance(35 * 60000);
        // One 35-minute advance is a single step, not 35, so the planner sees the whole gap at
        // once.
        QVERIFY(settle(*window));
        QCOMPARE(server.summaries(), QStringList{"JPY · Trade Balance in 5 min"});
        QCOMPARE(server.calls.first().hints.value(QStringLiteral("urgency")).toInt(), 2);
        // Running on to 09:00 adds nothing.
        QVERIFY(runClockTo(*window, QTime(9, 0)));
        QCOMPARE(server.calls.size(), 1);
    }

    void aClickOnTheNotificationShowsTheEvent()
    {
        RecordingNotificationServer server(m_bus->connect(QStringLiteral("server")));
        const auto window = openWindow(m_bus->connect(QStringLiteral("program")));
        QVERIFY(window);
        QVERIFY(runClockTo(*window, QTime(8, 15)));
        QCOMPARE(server.calls.size(), 1);
        CalendarModel *model = window->calendar()->model();
        // Event 0 with the list in front is the state the click must change.
        model->selectEventByTitle(0);
        QCOMPARE(model->panelInFront(), int(CalendarModel::ListPanel));
        // Minimised, so the click must also restore the window.
        window->showMinimized();

        // Another notification's click, or another action, is not ours.
        server.invokeAction(server.calls.first().id + 100, QStringLiteral("default"));
        server.invokeAction(server.calls.first().id, QStringLiteral("dismiss"));
        // The 200 ms wait lets both wrong signals arrive before the check that nothing moved.
        QTest::qWait(200);
        QVERIFY(model->currentEvent() != 1);

        // The event is shown even while the impact filter keeps its row out
        // of the list and the pickers.
        model->setHiddenImpacts(impactBit(ImpactClass::High));
        server.invokeAction(server.calls.first().id, QStringLiteral("default"));
        QTRY_COMPARE(model->currentEvent(), 1);
        QCOMPARE(model->panelInFront(), int(CalendarModel::DetailsPanel));
        QVERIFY(model->details().contains(u"CPI : Month Over Month"));
        QVERIFY(!window->isMinimized());
    }

    void withoutNotificationsTheWindowSays_data()
    {
        QTest::addColumn<bool>("withBus");
        QTest::addColumn<QString>("reason");
        // With a bus but no recording server, no service is found. Without a bus, the connection
        // goes to a socket path in an empty temporary folder and fails.
        QTest::newRow("no service on the bus") << true << "no notification service runs on the session bus";
        QTest::newRow("no bus at all") << false << "there is no session bus";
    }
    void withoutNotificationsTheWindowSays()
    {
        QFETCH(bool, withBus);
        QFETCH(QString, reason);
        const QTemporaryDir nowhere;
        const QDBusConnection bus =
            withBus ? m_bus->connect(QStringLiteral("program"))
                    : QDBusConnection::connectToBus(QStringLiteral("unix:path=") + nowhere.path() +
                                                        QStringLiteral("/no-bus"),
                                                    QStringLiteral("nowhere"));
        QCOMPARE(bus.isConnected(), withBus);

        auto window = std::make_unique<MainWindow>(*m_programSettings, bus);
        auto *status = window->findChild<StatusBar *>();
        QVERIFY(status);
        QStringList statuses;
        // Every sub-caption change is collected, so the unavailable message can be counted; it
        // must appear once, despite the later due event.
        connect(status, &StatusBar::subCaptionChanged, this, [&] { statuses << status->subCaption(); });
        QSignalSpy shown(window->calendar()->model(), &CalendarModel::feedShown);
        window->show();
        QVERIFY(shown.wait(10000));

        QFrame *notice = window->notifications()->notice();
        QTRY_VERIFY(notice->isVisible());
        QVERIFY(window->notifications()->noticeText().contains(reason));
        QVERIFY(status->subCaption().contains(u"Desktop notifications are not available"));

        // An event that comes due is told in the same notice, not in a box.
        QVERIFY(runClockTo(*window, QTime(8, 30)));
        QVERIFY(notice->isVisible());
        QVERIFY(window->notifications()->noticeText().contains(u"JPY · Trade Balance in 15 min"));
        // The due event reuses the one notice frame rather than opening another.
        QCOMPARE(window->findChildren<QFrame *>(QStringLiteral("PIC_NOTICE")).size(), 1);
        QVERIFY(m_messages->shown.isEmpty());
        QCOMPARE(statuses.filter(QStringLiteral("notifications are not available")).size(), 1);

        // Closed by the user, it stays closed until the next event.
        QTest::mouseClick(notice->findChild<QWidget *>(QStringLiteral("CMD_NOTICECLOSE")), Qt::LeftButton);
        QVERIFY(!notice->isVisible());
        // The window goes first; then the failed connection named nowhere is removed.
        window.reset();
        if (!withBus)
            QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
    }

    void preferencesPageSavesAndRefuses()
    {
        const auto window =
            std::make_unique<MainWindow>(*m_programSettings, m_bus->connect(QStringLiteral("program")));
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Ctrl+Comma opens the preferences dialog.
        QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
        PreferencesDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window->findChild<PreferencesDialog *>()) && dialog->isVisible());
        auto *page = dialog->findChild<NotificationPreferences *>();
        QVERIFY(page && dialog->pages().contains(page));
        QCOMPARE(page->title(), QStringLiteral("Notifications"));

        // The defaults as a new user meets them.
        auto *on = page->findChild<QCheckBox *>(QStringLiteral("CHK_NOTIFY"));
        auto *leads = page->findChild<QLineEdit *>(QStringLiteral("TXT_NOTIFYLEAD"));
        auto *high = page->findChild<QCheckBox *>(QStringLiteral("CHK_NOTIFY_HIGH"));
        auto *medium = page->findChild<QCheckBox *>(QStringLiteral("CHK_NOTIFY_MEDIUM"));
        auto *sound = page->findChild<QCheckBox *>(QStringLiteral("CHK_NOTIFYSOUND"));
        auto *currencies = page->findChild<QLineEdit *>(QStringLiteral("TXT_NOTIFYCURRENCIES"));
        auto *newsTypes = page->findChild<QLineEdit *>(QStringLiteral("TXT_NOTIFYNEWSTYPES"));
        QVERIFY(on && leads && high && medium && sound && currencies && newsTypes);
        QVERIFY(on->isChecked() && high->isChecked() && !medium->isChecked() && sound->isChecked());
        QCOMPARE(leads->text(), QStringLiteral("15"));
        QCOMPARE(currencies->text(), QStringLiteral("shown"));
        QCOMPARE(newsTypes->text(), QString());

        // A currency or news type that is none: told, nothing saved.
        for (QLineEdit *box : {currencies, newsTypes}) {
            const QString before = box->text();
            box->setText(box == currencies ? QStringLiteral("US, EUR") : QStringLiteral("Forex, Stocks"));
            dialog->accept();
            QVERIFY(m_messages->lastText().contains(box == currencies ? u"\"US\" is not a currency"
                                                                      : u"\"Stocks\" is not a news type"));
            QVERIFY(dialog->isVisible());
            box->setText(before);
        }
        // Cleared, so the count below includes only the lead-time refusal.
        m_messages->shown.clear();
        // Lower case with a space as separator is accepted, and saved upper case and comma-joined.
        currencies->setText(QStringLiteral("usd eur"));
        // energy news is taken as Energy. The news types are saved Forex first, though Energy was
        // typed first.
        newsTypes->setText(QStringLiteral("energy news, Forex"));

        // A lead time that is no number: told, nothing saved, the dialog stays.
        leads->setText(QStringLiteral("30, soon"));
        medium->setChecked(true);
        dialog->accept();
        QCOMPARE(m_messages->shown.size(), 1);
        QVERIFY(m_messages->lastText().contains(u"\"soon\" is not a lead time"));
        QVERIFY(dialog->isVisible());
        // The refused accept wrote no lead times to the file.
        QVERIFY(!settings().contains(Settings::Key::NotifyLeadMinutes));

        // A space separator is accepted, and the leads are saved largest first as 30, 5.
        leads->setText(QStringLiteral("5 30"));
        sound->setChecked(false);
        dialog->accept();
        QCOMPARE(m_messages->shown.size(), 1);
        QCOMPARE(settings().text(Settings::Key::NotifyLeadMinutes), QStringLiteral("30, 5"));
        QCOMPARE(settings().list(Settings::Key::NotifyImpacts), (QStringList{"High", "Medium"}));
        QVERIFY(!settings().flag(Settings::Key::NotifySound));
        QVERIFY(settings().flag(Settings::Key::Notify));
        QCOMPARE(settings().text(Settings::Key::NotifyCurrencies), QStringLiteral("USD, EUR"));
        QCOMPARE(settings().text(Settings::Key::NotifyNewsTypes), QStringLiteral("Forex, Energy"));
        // The running planner took them at once.
        const NotificationOptions now = window->notifications()->planner()->options();
        QCOMPARE(now.leadMinutes, (QList<int>{30, 5}));
        QCOMPARE(now.currencies, (QStringList{"USD", "EUR"}));
        QCOMPARE(now.newsTypes, (QList<int>{0, 1}));
        QVERIFY(!now.sound);
    }
};

QTEST_MAIN(TestEventNotifications)
#include "tst_eventnotifications.moc"
