/*
 * Checks ClockAlarm against the controllable Clock. After Clock::setFixed, time moves only through
 * Clock::advance, and an alarm fires once its instant is reached during an advance. With no fixed
 * time, the system clock drives it. cleanup clears the fixed time after each test so later tests
 * run on the real clock. The tests also check the jumped signal of ClockEvents and nextMinute's
 * rounding up to the next whole minute.
 */
#include "platform/clock.h"
#include "platform/clockalarm.h"

#include <QSignalSpy>
#include <QTest>

using namespace tidemark;

class TestClockAlarm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Clock::setFixed(QDateTime()); }

    // From 06:59:30 the next minute is 30 000 ms away. Advancing 29 999 ms leaves it 1 ms short,
    // the final 1 ms fires it, and the alarm then goes inactive, so a further minute brings no
    // second signal.
    void aTestClockFiresWhatIsDueWhenMoved()
    {
        const QDateTime start(QDate(2025, 3, 9), QTime(6, 59, 30), Qt::UTC);
        Clock::setFixed(start);
        ClockAlarm alarm;
        QSignalSpy fired(&alarm, &ClockAlarm::fired);
        alarm.setAt(ClockAlarm::nextMinute(start));
        QCOMPARE(alarm.at(), QDateTime(QDate(2025, 3, 9), QTime(7, 0), Qt::UTC));
        // Real time passing does not fire an alarm while the clock is fixed.
        QTest::qWait(20);
        QCOMPARE(fired.count(), 0);
        Clock::advance(29999);
        QCOMPARE(fired.count(), 0);
        Clock::advance(1);
        QCOMPARE(fired.count(), 1);
        QVERIFY(!alarm.isActive());
        Clock::advance(60000);
        QCOMPARE(fired.count(), 1);
    }

    // An instant already in the past is not fired inside setAt itself; it fires once the event
    // loop runs.
    void anInstantAlreadyPastFiresOnTheNextTurn()
    {
        Clock::setFixed(QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC));
        ClockAlarm alarm;
        QSignalSpy fired(&alarm, &ClockAlarm::fired);
        alarm.setAt(QDateTime(QDate(2025, 1, 1), QTime(11, 0), Qt::UTC));
        QCOMPARE(fired.count(), 0);
        QVERIFY(fired.wait(1000));
    }

    void theSystemClockFiresByItself()
    {
        ClockAlarm alarm;
        QSignalSpy fired(&alarm, &ClockAlarm::fired);
        alarm.setAt(Clock::now().addMSecs(50));
        QVERIFY(fired.wait(5000));
        // Either the clock has reached the instant, or the alarm has finished.
        QVERIFY(Clock::now() >= alarm.at() || !alarm.isActive());
    }

    void aStoppedAlarmStaysQuiet()
    {
        Clock::setFixed(QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC));
        ClockAlarm alarm;
        QSignalSpy fired(&alarm, &ClockAlarm::fired);
        alarm.setAt(QDateTime(QDate(2025, 1, 1), QTime(12, 1), Qt::UTC));
        alarm.stop();
        Clock::advance(120000);
        QCOMPARE(fired.count(), 0);
    }

    // The spy starts before setFixed, so both the switch to a fixed time and the three-hour
    // advance are reported, one signal each.
    void jumpsOfTheTestClockAreReported()
    {
        QSignalSpy jumped(&ClockEvents::instance(), &ClockEvents::jumped);
        Clock::setFixed(QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC));
        Clock::advance(3 * 3600 * 1000);
        QCOMPARE(jumped.count(), 2);
    }

    void nextMinute_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("inside") << QDateTime(QDate(2025, 1, 1), QTime(9, 0, 0, 400), Qt::UTC)
                                << QDateTime(QDate(2025, 1, 1), QTime(9, 1), Qt::UTC);
        // An instant exactly on a minute still moves a full minute forward, and 23:59:59 on the
        // last day of the year rolls over into the next year.
        QTest::newRow("on the boundary") << QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC)
                                         << QDateTime(QDate(2025, 1, 1), QTime(9, 1), Qt::UTC);
        QTest::newRow("day end") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59), Qt::UTC)
                                 << QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    }
    void nextMinute()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QDateTime, expected);
        QCOMPARE(ClockAlarm::nextMinute(instant), expected);
    }
};

QTEST_GUILESS_MAIN(TestClockAlarm)
#include "tst_clockalarm.moc"
