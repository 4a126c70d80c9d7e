/*
 * Keeps the program's single notion of now in an atomic slot. The slot holds a frozen instant in
 * milliseconds, or a sentinel that means the system clock. Every change to the frozen value is
 * reported to ClockEvents, so waiting alarms look at the clock again.
 */
#include "platform/clock.h"

#include "platform/clockalarm.h"

#include <atomic>
#include <limits>

namespace tidemark {

namespace {
// msecs since the epoch, or INT64_MIN for "use the system clock"
std::atomic<qint64> g_fixed{std::numeric_limits<qint64>::min()};
} // namespace

QDateTime Clock::now()
{
    const qint64 fixed = g_fixed.load();
    if (fixed == std::numeric_limits<qint64>::min())
        return QDateTime::currentDateTimeUtc();
    return QDateTime::fromMSecsSinceEpoch(fixed, Qt::UTC);
}

QDateTime Clock::localNow()
{
    return now().toLocalTime();
}

void Clock::setFixed(const QDateTime &instant)
{
    // An invalid instant stores the sentinel, and so returns to the system clock.
    g_fixed.store(instant.isValid() ? instant.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
    ClockEvents::instance().clockMoved();
}

void Clock::advance(qint64 msecs)
{
    qint64 cur = g_fixed.load();
    // On the system clock this does nothing and reports no move.
    if (cur != std::numeric_limits<qint64>::min()) {
        g_fixed.store(cur + msecs);
        ClockEvents::instance().clockMoved();
    }
}

bool Clock::isFixed()
{
    return g_fixed.load() != std::numeric_limits<qint64>::min();
}

} // namespace tidemark
