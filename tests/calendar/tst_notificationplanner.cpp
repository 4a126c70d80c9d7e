// The choice of what to announce and when, and the record of what was
// announced, without a bus or a window.
#include "calendar/calendarfixture.h"
#include "calendar/notificationplanner.h"
#include "platform/clock.h"
#include "settings/settingsfile.h"
#include "support/tempprogram.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

using namespace tidemark;
using namespace tidemark::test;

namespace {

// Monday 6 January 2025 at 09:00 UTC, half an hour before the fixture event. Tests add seconds to
// stand at a chosen moment. For example, kNine.addSecs(15 * 60) is 09:15, exactly the 15-minute
// lead before the 09:30 event.
const QDateTime kNine(QDate(2025, 1, 6), QTime(9, 0), Qt::UTC);

// One High event at 09:30 on Monday 6 January 2025.
void loadOneEvent(CalendarModel &model)
{
    // The event sets no country or impact, so it takes FixtureEvent's defaults. The announcement
    // body in aCrowdedMinuteIsOneAnnouncement shows these as USD and High.
    deliverFeed(model, feedXml({FixtureEvent{.title = QStringLiteral("Rate Decision"),
                                             .date = QStringLiteral("01-06-2025"),
                                             .time = QStringLiteral("9:30am")}}));
}

// One watched week built from the model's table, an empty second member, and the zone caption "GMT
// 0". That caption reappears in the summary text as "(GMT 0)".
PlannerInput onScreen(const CalendarModel &model)
{
    return PlannerInput{{WatchedWeek{0, 0, model.table()}}, {}, QStringLiteral("GMT 0")};
}

// Every other option keeps its default-constructed value; only the lead list is replaced.
NotificationOptions leads(const QList<int> &minutes)
{
    NotificationOptions options;
    options.leadMinutes = minutes;
    return options;
}

} // namespace

class TestNotificationPlanner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // An invalid QDateTime clears the fixed clock after each test, so one test's fixed time never
    // carries into the next.
    void cleanup() { Clock::setFixed(QDateTime()); }

    // The rows set out the parsing rules. Commas, semicolons and ASCII whitespace separate values,
    // but U+00A0 does not. The result is sorted longest first with duplicates dropped. Each value
    // must be a whole number from 1 to 1440. A single bad token refuses the whole text. An empty
    // minutes column means the text is refused.
    void leadMinutesText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("minutes"); // empty: refused
        QTest::newRow("one") << "15" << QList<int>{15};
        QTest::newRow("longest first, once each") << "5,30, 5" << QList<int>{30, 5};
        QTest::newRow("blanks and semicolons") << " 60 ;1  " << QList<int>{60, 1};
        QTest::newRow("tabs and line breaks") << "\t5\n10\r\n" << QList<int>{10, 5};
        QTest::newRow("a no-break space does not separate") << QStringLiteral("5\u00a010") << QList<int>{};
        QTest::newRow("a whole day") << "1440" << QList<int>{1440};
        QTest::newRow("nothing") << " , " << QList<int>{};
        QTest::newRow("zero: the event has begun") << "0" << QList<int>{};
        QTest::newRow("over a day") << "1441" << QList<int>{};
        QTest::newRow("negative") << "-5" << QList<int>{};
        QTest::newRow("a word among numbers") << "15, soon" << QList<int>{};
        QTest::newRow("a fraction") << "7.5" << QList<int>{};
    }
    void leadMinutesText()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, minutes);
        // Seeding the output with 99 lets the refused rows prove that a failing parse leaves the
        // caller's list untouched.
        QList<int> parsed{99};
        QString error;
        const bool ok = NotificationOptions::parseLeadMinutes(text, &parsed, &error);
        QCOMPARE(ok, !minutes.isEmpty());
        if (ok) {
            QCOMPARE(parsed, minutes);
        } else {
            QCOMPARE(parsed, QList<int>{99});
            QVERIFY(!error.isEmpty());
        }
    }

    // Seconds round up to whole minutes: 880 s is 14.7 min, shown as "15 min", and 20 s becomes "1
    // min", never "0 min". A whole hour drops the minutes part, so 3600 gives "1 h". 7500 s gives
    // "2 h 5 min".
    void timeLeft_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("on the minute") << qint64(900) << "15 min";
        QTest::newRow("a little late rounds up") << qint64(880) << "15 min";
        QTest::newRow("seconds left is never 0 min") << qint64(20) << "1 min";
        QTest::newRow("an hour") << qint64(3600) << "1 h";
        QTest::newRow("hours and minutes") << qint64(2 * 3600 + 5 * 60) << "2 h 5 min";
    }
    void timeLeft()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(timeLeftText(seconds), text);
    }

    // A settings file that does not exist yet reads as enabled with sound, a lead of 15 minutes,
    // and only High impacts. Values saved with save() come back unchanged from fromSettings().
    void settingsReadBackAndFallBack()
    {
        TempProgramFolder program;
        Settings settings(program.settingsPath());
        NotificationOptions fresh = NotificationOptions::fromSettings(settings);
        QVERIFY(fresh.enabled && fresh.sound);
        QCOMPARE(fresh.leadMinutes, QList<int>{15});
        QCOMPARE(fresh.impacts, QStringList{"High"});

        NotificationOptions chosen;
        chosen.enabled = false;
        chosen.leadMinutes = {30, 5};
        chosen.impacts = {};
        chosen.sound = false;
        QVERIFY(chosen.save(settings));
        const NotificationOptions back = NotificationOptions::fromSettings(settings);
        QVERIFY(!back.enabled && !back.sound);
        QCOMPARE(back.leadMinutes, (QList<int>{30, 5}));
        QVERIFY(back.impacts.isEmpty()); // none chosen stays none, not the default

        // A hand-edited value that is no lead time gives the default.
        QVERIFY(settings.set(Settings::Key::NotifyLeadMinutes, QStringLiteral("soon")));
        // A stored lead text that fails parseLeadMinutes is replaced by the fresh default, not by
        // an empty list.
        QCOMPARE(NotificationOptions::fromSettings(settings).leadMinutes, QList<int>{15});
    }

    // At 09:27 both the 30-minute moment (09:00) and the 5-minute moment (09:25) have passed. Only
    // the later one, 5, counts, and it is already in the log. So nothing is due, and nextDueAt
    // returns an invalid time because no lead moment is left ahead.
    void onlyTheLatestMomentReachedCounts()
    {
        // 5 min was announced; a 30 min lead added afterwards must not bring
        // a second, older warning about the same event.
        Clock::setFixed(kNine.addSecs(27 * 60));
        CalendarModel model;
        loadOneEvent(model);
        NotificationLog log;
        // The key comes from eventKey on the first table entry, so it matches the key the planner
        // computes for the same event.
        log.add(NotificationPlanner::eventKey(model.table(), 0), 5);
        QVERIFY(NotificationPlanner::dueAt(onScreen(model), leads({30, 5}), Clock::now(), log).isEmpty());
        QVERIFY(
            !NotificationPlanner::nextDueAt(onScreen(model), leads({30, 5}), Clock::now(), log).isValid());
        // At the very instant the event begins, nothing is due either.
        QVERIFY(NotificationPlanner::dueAt(onScreen(model), leads({15}), kNine.addSecs(30 * 60),
                                           NotificationLog())
                    .isEmpty());
    }

    // An empty currenciesBack means the currency text is refused; "!" in newsTypesBack means the
    // news-type text is refused. Currency codes are trimmed, upper-cased and de-duplicated. "all"
    // and "shown" are accepted in any case. "US" is not a code. A blank currency list is refused,
    // while a blank news-type list is accepted and reads back as "".
    void currenciesAndNewsTypesText_data()
    {
        QTest::addColumn<QString>("currencies");
        QTest::addColumn<QString>("currenciesBack"); // empty: refused
        QTest::addColumn<QString>("newsTypes");
        QTest::addColumn<QString>("newsTypesBack"); // "!": refused
        QTest::newRow("defaults") << "shown"
                                  << "shown"
                                  << ""
                                  << "";
        QTest::newRow("any case, listed") << " ALL "
                                          << "all"
                                          << "crypto; metal"
                                          << "Metal, Crypto";
        QTest::newRow("codes") << "usd,eur usd"
                               << "USD, EUR"
                               << "Energy News"
                               << "Energy";
        QTest::newRow("not a code") << "US"
                                    << ""
                                    << "Stocks"
                                    << "!";
        QTest::newRow("nothing listed") << " , "
                                        << ""
                                        << " , "
                                        << "";
    }
    void currenciesAndNewsTypesText()
    {
        QFETCH(QString, currencies);
        QFETCH(QString, currenciesBack);
        QFETCH(QString, newsTypes);
        QFETCH(QString, newsTypesBack);
        // Shown is only a starting value; parseCurrencies overwrites it on success.
        auto choice = NotificationOptions::Currencies::Shown;
        QStringList codes;
        QString error;
        QCOMPARE(NotificationOptions::parseCurrencies(currencies, &choice, &codes, &error),
                 !currenciesBack.isEmpty());
        if (!currenciesBack.isEmpty())
            QCOMPARE(NotificationOptions::currenciesText(choice, codes), currenciesBack);
        else
            QVERIFY(!error.isEmpty());
        QList<int> types;
        // parseNewsTypes takes no error argument, so the refused row checks only the return value.
        QCOMPARE(NotificationOptions::parseNewsTypes(newsTypes, &types), newsTypesBack != u"!");
        if (newsTypesBack != u"!")
            QCOMPARE(NotificationOptions::newsTypesText(types), newsTypesBack);
    }

    // However many events share a minute, one announcement names them, its
    // body cut to a readable length.
    void aCrowdedMinuteIsOneAnnouncement()
    {
        // 401 events share 09:30. At 09:15 the 15-minute lead is reached for all of them at once,
        // and one critical announcement carries every event. The body shows kMostLines event lines
        // plus a closing "and N more" line. 401 − 391 = 10, so these numbers agree only while
        // kMostLines is 10.
        QList<FixtureEvent> events;
        for (int i = 0; i < 401; ++i)
            events << FixtureEvent{.title = QStringLiteral("Release %1").arg(i),
                                   .date = QStringLiteral("01-06-2025"),
                                   .time = QStringLiteral("9:30am")};
        CalendarModel model;
        deliverFeed(model, feedXml(events));
        const QList<DueNotification> due = NotificationPlanner::dueAt(
            onScreen(model), leads({15}), kNine.addSecs(15 * 60), NotificationLog());
        QCOMPARE(due.size(), 1);
        QCOMPARE(due.first().events.size(), 401);
        QVERIFY(due.first().critical);
        QCOMPARE(due.first().summary(), QStringLiteral("401 events at 09:30 (GMT 0)"));
        const QStringList lines = due.first().body().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), DueNotification::kMostLines + 1);
        QCOMPARE(lines.first(), QStringLiteral("USD · Release 0 (High) in 15 min"));
        QCOMPARE(lines.last(), QStringLiteral("and 391 more"));
    }

    // The first add also stores the plan {15, 5}, which plan() returns after reloading. Only the
    // 15-minute lead is marked, so contains() is false for 5. save(kNine) drops the entry for 20
    // December, more than a week before kNine, leaving one entry. A truncated JSON file then loads
    // as an empty log instead of failing.
    void theLogKeepsAWeekAndSurvivesDamage()
    {
        TempProgramFolder program;
        const QString path = program.folder() + QStringLiteral("/notified-events.json");
        NotificationLog log(path);
        log.add(QStringLiteral("2025-01-06T09:30:00Z|USD|Rate Decision"), 15, {15, 5});
        log.add(QStringLiteral("2024-12-20T09:30:00Z|USD|Old"), 15);
        QVERIFY(log.save(kNine));
        NotificationLog reread(path);
        reread.load();
        QCOMPARE(reread.size(), 1);
        QVERIFY(reread.contains(QStringLiteral("2025-01-06T09:30:00Z|USD|Rate Decision"), 15));
        QVERIFY(!reread.contains(QStringLiteral("2025-01-06T09:30:00Z|USD|Rate Decision"), 5));
        QCOMPARE(reread.plan(QStringLiteral("2025-01-06T09:30:00Z|USD|Rate Decision")), (QList<int>{15, 5}));

        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{\"notified\": [ {\"event\": 12, ");
        file.close();
        NotificationLog damaged(path);
        damaged.load();
        QCOMPARE(damaged.size(), 0);
    }

    // The log path lies under an unusable folder, so saving fails. At 09:15 setOptions looks at
    // once and announces the event one time. logNotSaved fires once with a message naming the
    // path. The in-memory log still blocks a repeat after reschedule() and another minute.
    void aLogThatCannotBeWrittenIsToldAndStillNoRepeat()
    {
        TempProgramFolder program;
        Clock::setFixed(kNine.addSecs(15 * 60));
        CalendarModel model;
        loadOneEvent(model);
        NotificationPlanner planner([&model] { return onScreen(model); },
                                    program.unusablePath() + QStringLiteral("/notified-events.json"));
        QSignalSpy due(&planner, &NotificationPlanner::due);
        QSignalSpy notSaved(&planner, &NotificationPlanner::logNotSaved);
        planner.setOptions(NotificationOptions());
        QCOMPARE(due.count(), 1);
        QCOMPARE(notSaved.count(), 1);
        QVERIFY(notSaved.first().first().toString().contains(program.unusablePath()));
        planner.reschedule();
        Clock::advance(60000);
        QCOMPARE(due.count(), 1);
    }

    // The program's first frame comes before the planner reads any week:
    // looks asked for meanwhile are one look at the release.
    void aHeldPlannerLooksOnceWhenReleased()
    {
        // While held, neither setOptions, reschedule nor a minute passing calls the input
        // function. Releasing makes exactly one look, which finds the 15-minute lead reached and
        // emits due once. Holding and releasing again with no look asked for meanwhile calls
        // nothing.
        Clock::setFixed(kNine.addSecs(15 * 60));
        CalendarModel model;
        loadOneEvent(model);
        int looks = 0;
        NotificationPlanner planner(
            [&] {
                ++looks;
                return onScreen(model);
            },
            QString());
        QSignalSpy due(&planner, &NotificationPlanner::due);
        planner.setHeld(true);
        planner.setOptions(NotificationOptions());
        planner.reschedule();
        Clock::advance(60000);
        QCOMPARE(looks, 0);
        QCOMPARE(due.count(), 0);
        planner.setHeld(false);
        QCOMPARE(looks, 1);
        QCOMPARE(due.count(), 1);
        planner.setHeld(true);
        planner.setHeld(false); // nothing asked meanwhile: no look
        QCOMPARE(looks, 1);
    }
};

QTEST_MAIN(TestNotificationPlanner)
#include "tst_notificationplanner.moc"
