#include "platform/clockalarm.h"

#include "platform/clock.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>

namespace tidemark {

namespace {
// How often the system clock is compared with the monotonic one, and the
// longest an alarm sleeps before it looks at the wall clock again.
constexpr int kWatchMs = 15000;
constexpr qint64 kLongestSleepMs = 60000;
} // namespace

ClockEvents &ClockEvents::instance()
{
    // Never destroyed: its timer must not outlive the event loop's thread data
    // at exit, and alarms may still be connected to it then.
    static ClockEvents *events = new ClockEvents;
    return *events;
}

ClockEvents::ClockEvents()
{
    m_monotonic.start();
    m_wallAtStart = Clock::now().toMSecsSinceEpoch();
    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, &ClockEvents::checkForJump);
}

void ClockEvents::watch()
{
    // Only alarms need the watch, and only where an event loop can run it.
    if (!m_watch.isActive() && QCoreApplication::instance())
        m_watch.start();
}

void ClockEvents::checkForJump()
{
    const qint64 wallPassed = Clock::now().toMSecsSinceEpoch() - m_wallAtStart;
    const qint64 monotonicPassed = m_monotonic.elapsed();
    // A suspended machine stops the monotonic clock but not the wall clock.
    if (std::abs(wallPassed - monotonicPassed) > kJumpToleranceMs) {
        m_monotonic.restart();
        m_wallAtStart = Clock::now().toMSecsSinceEpoch();
        Q_EMIT jumped();
    }
}

void ClockEvents::clockMoved()
{
    m_monotonic.restart();
    m_wallAtStart = Clock::now().toMSecsSinceEpoch();
    Q_EMIT jumped();
}

ClockAlarm::ClockAlarm(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ClockAlarm::check);
    ClockEvents::instance().watch();
    connect(&ClockEvents::instance(), &ClockEvents::jumped, this, [this] {
        if (isActive())
            check();
    });
}

void ClockAlarm::setAt(const QDateTime &instant)
{
    m_at = instant.isValid() ? instant.toUTC() : QDateTime();
    if (!m_at.isValid()) {
        m_timer.stop();
        return;
    }
    const qint64 left = Clock::now().msecsTo(m_at);
    if (left <= 0) {
        m_timer.start(0);
        return;
    }
    if (Clock::isFixed()) {
        // A test's clock moves only when the test moves it: jumped() brings us back.
        m_timer.stop();
        return;
    }
    m_timer.start(int(std::min(left, kLongestSleepMs)));
}

void ClockAlarm::stop()
{
    setAt(QDateTime());
}

void ClockAlarm::check()
{
    if (!isActive())
        return;
    if (Clock::now() >= m_at) {
        m_at = QDateTime();
        m_timer.stop();
        Q_EMIT fired();
        return;
    }
    setAt(m_at);
}

QDateTime ClockAlarm::nextMinute(const QDateTime &instant)
{
    const qint64 ms = instant.toMSecsSinceEpoch();
    constexpr qint64 minute = 60000;
    return QDateTime::fromMSecsSinceEpoch((ms / minute + 1) * minute, Qt::UTC);
}

} // namespace tidemark
