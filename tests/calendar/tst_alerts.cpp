/*
 * Tests alert selection and the alert controller. findUpcomingEvent scans an EventTable against a
 * given UTC now and returns either one formatted alert or the passed-by message. AlertController
 * reads the table through a callback on each check and runs a repeating timer; while alerts are
 * on, it shows each tick's result in a message box and keeps it as alertText. The tests fix the
 * clock, record boxes instead of showing them, and fire the timer's timeout by hand.
 */
#include "calendar/alerts.h"
#include "platform/clock.h"
#include "support/recorders.h"

#include <QTest>
#include <QTimer>

using namespace tidemark;

namespace {

// 12:00:30 GMT: half a minute into its clock minute.
const QDateTime kNow(QDate(2024, 8, 20), QTime(12, 0, 30), Qt::UTC);

// One row to build: its offset from kNow in seconds, whether a clock time is known, and whether
// the date was readable at all.
struct Event
{
    QString title;
    qint64 secondsFromNow = 0;
    bool timeKnown = true;
    bool readable = true;
    QString impact = QStringLiteral("High");
};

// The converted text is written in GMT+8 on purpose: the alert must quote it
// as it stands and take the time from the instant, never from this text.
EventTable tableOf(const QList<Event> &events)
{
    // Only the fields the alert reads are filled; records and feedDateTimes stay blank.
    EventTable table;
    for (const Event &e : events) {
        const QDateTime at = kNow.addSecs(e.secondsFromNow);
        table.titles << e.title;
        table.records << QString();
        table.feedDateTimes << QString();
        table.countries << QStringLiteral("USD");
        table.impacts << e.impact;
        // Timed events get a GMT+8 date-time text, and untimed ones get a date followed by "All
        // Day".
        table.converted << (e.timeKnown
                                ? at.addSecs(8 * 3600).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                                : at.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" All Day"));
        EventInstant instant;
        // An unreadable event keeps a default, invalid instant; an untimed one keeps midnight UTC
        // of its day.
        if (e.readable)
            instant.utc = e.timeKnown ? at : QDateTime(at.date(), QTime(0, 0), Qt::UTC);
        instant.timeKnown = e.timeKnown;
        table.instants << instant;
    }
    return table;
}

QString alertFor(const QString &title, const QString &converted, const QString &impact)
{
    // The expected alert: three labelled lines joined by CR LF, quoting the converted text as it
    // stands.
    return QStringLiteral("Event Title : ") + title + QStringLiteral("\r\nEvent On : ") + converted +
           QStringLiteral("\r\nEvent Impact : ") + impact;
}

void tick(AlertController &alerts)
{
    // Invokes the timeout signal directly, so a tick happens at once without waiting for the
    // interval.
    QMetaObject::invokeMethod(alerts.timer(), "timeout");
}

} // namespace

class TestAlerts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Unfixes the clock after each test, so a fixed time does not leak into the next one.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void oneEventWindow_data()
    {
        QTest::addColumn<qint64>("secondsFromNow");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("timeKnown");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("announced");
        // With now at 12:00:30, the window runs from 12:00:00, the start of now's minute, up to
        // but not including 13:41:00. So -30 s reaches 12:00:00 and is in, -31 s is 11:59:59 and
        // out, 100 min 29 s is 13:40:59 and in, and 100 min 30 s is 13:41:00 and out.
        QTest::newRow("now") << qint64(0) << "CPI m/m" << true << true << true;
        QTest::newRow("started 30 s ago, same minute") << qint64(-30) << "CPI m/m" << true << true << true;
        QTest::newRow("started in the previous minute") << qint64(-31) << "CPI m/m" << true << true << false;
        QTest::newRow("100 minutes") << qint64(99 * 60 + 30) << "CPI m/m" << true << true << true;
        QTest::newRow("100 minutes, last second")
            << qint64(100 * 60 + 29) << "CPI m/m" << true << true << true;
        QTest::newRow("101 minutes") << qint64(100 * 60 + 30) << "CPI m/m" << true << true << false;
        QTest::newRow("tomorrow") << qint64(86400) << "CPI m/m" << true << true << false;
        // An empty title, a time given in words, or an invalid instant excludes the event whatever
        // its time.
        QTest::newRow("empty title") << qint64(600) << "" << true << true << false;
        QTest::newRow("time given in words") << qint64(600) << "Bank Holiday" << false << true << false;
        QTest::newRow("date cannot be read") << qint64(600) << "CPI m/m" << true << false << false;
    }
    void oneEventWindow()
    {
        QFETCH(qint64, secondsFromNow);
        QFETCH(QString, title);
        QFETCH(bool, timeKnown);
        QFETCH(bool, readable);
        QFETCH(bool, announced);
        const EventTable table = tableOf({{title, secondsFromNow, timeKnown, readable}});
        const QString expected = announced ? alertFor(title, table.converted.first(), QStringLiteral("High"))
                                           : QStringLiteral("Sorry All Event has passed by time");
        QCOMPARE(findUpcomingEvent(table, kNow), expected);
    }

    void lastInTableOrderWins()
    {
        // Among events inside the window, the last one in table order is chosen, not the earliest;
        // an event outside the window is ignored.
        const EventTable inOrder = tableOf({{"Early", 600}, {"Late", 90 * 60}, {"Next day", 86400}});
        QCOMPARE(findUpcomingEvent(inOrder, kNow), alertFor("Late", inOrder.converted[1], "High"));

        const EventTable reversed = tableOf({{"Late", 90 * 60}, {"Early", 600}});
        QCOMPARE(findUpcomingEvent(reversed, kNow), alertFor("Early", reversed.converted[1], "High"));

        // A later event without a title does not displace the one before it.
        const EventTable untitled = tableOf({{"Early", 600}, {"", 900}});
        QCOMPARE(findUpcomingEvent(untitled, kNow), alertFor("Early", untitled.converted[0], "High"));

        // An empty table gives the passed-by message.
        QCOMPARE(findUpcomingEvent(EventTable(), kNow), QStringLiteral("Sorry All Event has passed by time"));
    }

    void ampersandsShowSingle()
    {
        // "&&" in the title shows as a single "&", and the event's own impact is quoted.
        const EventTable table = tableOf({{"Fed && ECB Minutes", 600, true, true, "Medium"}});
        QCOMPARE(findUpcomingEvent(table, kNow), alertFor("Fed & ECB Minutes", table.converted[0], "Medium"));
    }

    void checkShowsBoxOnlyWhileTicked()
    {
        test::MessageRecorder boxes;
        Clock::setFixed(kNow);
        EventTable table = tableOf({{"Retail Sales", 1200}});
        AlertController alerts([&table]() -> const EventTable & { return table; });

        // With alerts off, a check shows nothing and leaves alertText empty.
        alerts.checkEventAlert();
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(alerts.alertText().isEmpty());

        // Turning alerts on checks at once and shows one box: no icon, an Ok button, and the alert
        // text.
        alerts.setAlertOn(true);
        QCOMPARE(boxes.shown.size(), 1);
        const MessageRequest box = boxes.shown.first();
        QCOMPARE(box.title, QStringLiteral("LL - Tidemark Events"));
        QCOMPARE(box.icon, MessageIcon::None);
        QCOMPARE(box.buttons, MessageButtons::Ok);
        QCOMPARE(box.text, alertFor("Retail Sales", table.converted[0], "High"));
        QCOMPARE(alerts.alertText(), box.text);

        // Once the event lies 101 minutes behind, the same tick tells so.
        Clock::advance(121 * 60 * 1000);
        // The event sits at 12:20:30, and 121 minutes on, now is 14:01:30, so the event lies
        // before the window that starts at 14:01:00.
        tick(alerts);
        QCOMPARE(boxes.shown.size(), 2);
        QCOMPARE(boxes.lastText(), QStringLiteral("Sorry All Event has passed by time"));
        // A tick shows a box every time, even when the text has not changed.
        tick(alerts);
        QCOMPARE(boxes.shown.size(), 3);

        // Once alerts are off, ticks show nothing, but alertText keeps the last result.
        alerts.setAlertOn(false);
        tick(alerts);
        QCOMPARE(boxes.shown.size(), 3);
        QCOMPARE(alerts.alertText(), QStringLiteral("Sorry All Event has passed by time"));
    }

    void timerRunsFromCreation()
    {
        AlertController alerts([]() -> const EventTable & {
            static const EventTable none;
            return none;
        });
        // The timer is a child object named TMR_ALARM, started by the constructor with a 65 s
        // interval whether or not alerts are on.
        auto *timer = alerts.findChild<QTimer *>(QStringLiteral("TMR_ALARM"));
        QCOMPARE(timer, alerts.timer());
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 65000);
    }

    void tickWhileBoxOpenOpensNoSecond()
    {
        test::MessageRecorder boxes;
        Clock::setFixed(kNow);
        EventTable table = tableOf({{"GDP q/q", 300}});
        AlertController alerts([&table]() -> const EventTable & { return table; });
        int nested = 0;
        // The recorder calls whileOpen while the box is open; the first call ticks once more, so
        // the timer fires while a box is up.
        boxes.whileOpen = [&](const MessageRequest &) {
            if (nested++ == 0)
                tick(alerts);
        };
        alerts.setAlertOn(true);
        // Still one box: a tick while a box is open shows none.
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(nested, 1);

        // Closed again: the next tick opens its box as usual.
        tick(alerts);
        QCOMPARE(boxes.shown.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestAlerts)
#include "tst_alerts.moc"
