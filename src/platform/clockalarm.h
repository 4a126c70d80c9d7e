// Waiting on the program's clock: an alarm that fires when the clock reaches
// an instant, whether the clock is the system's or one that a test sets, and
// a signal when the wall clock jumps (a change of the system clock, a wake
// from sleep, or a test moving its clock).
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace tidemark {

// One per process. Clock::setFixed and Clock::advance report through it, and
// while the system clock runs, a slow tick compares the wall clock with a
// monotonic one to find jumps.
class ClockEvents : public QObject
{
    Q_OBJECT
public:
    static ClockEvents &instance();

    // The largest gap between the wall clock and the monotonic clock that is
    // still the same time passing (timer lateness on a loaded machine).
    static constexpr qint64 kJumpToleranceMs = 2000;

    // Compares the two clocks now; emits jumped() when they parted.
    void checkForJump();
    // Starts the slow comparison (alarms ask for it).
    void watch();

Q_SIGNALS:
    // The wall clock moved other than by the passing of time: everything that
    // waits for an instant should look again.
    void jumped();

private:
    ClockEvents();
    friend class Clock;
    void clockMoved();

    QTimer m_watch;
    QElapsedTimer m_monotonic;
    qint64 m_wallAtStart = 0;
};

// Fires fired() once when Clock::now() reaches the instant given to setAt.
// With the system clock it wakes by a monotonic timer and checks the wall
// clock again at least every minute, so a jump or a sleep is noticed; with a
// test's clock it fires as soon as the test moves the clock past the instant.
class ClockAlarm : public QObject
{
    Q_OBJECT
public:
    explicit ClockAlarm(QObject *parent = nullptr);

    // Arms the alarm; an instant already reached fires on the next turn of
    // the event loop. An invalid instant stops it.
    void setAt(const QDateTime &instant);
    void stop();
    bool isActive() const { return m_at.isValid(); }
    QDateTime at() const { return m_at; }

    // The first whole minute after the instant (a minute boundary in UTC,
    // which is a minute boundary in every zone of whole or half hours).
    static QDateTime nextMinute(const QDateTime &instant);

Q_SIGNALS:
    void fired();

private:
    void check();

    QDateTime m_at;
    QTimer m_timer;
};

} // namespace tidemark
