#include "calendar/feed/eventtable.h"

namespace tidemark {

bool EventInstant::isPastAt(const QDateTime &nowUtc) const
{
    if (!utc.isValid() || !nowUtc.isValid())
        return false;
    // Feed times are whole minutes and "now" carries milliseconds: an event
    // at the present second has not passed yet, so now is cut to its second.
    const qint64 nowMs = nowUtc.toMSecsSinceEpoch();
    const qint64 nowSecond = nowMs / 1000 - (nowMs % 1000 < 0 ? 1 : 0);
    const qint64 at = utc.toSecsSinceEpoch();
    if (timeKnown)
        return at < nowSecond;
    return at + 86400 <= nowSecond;
}

QDateTime EventInstant::pastFrom() const
{
    if (!utc.isValid())
        return {};
    return utc.addSecs(timeKnown ? 1 : 86400);
}

} // namespace tidemark
