#include "calendar/feed/eventtable.h"

namespace tidemark {

bool EventInstant::isPastAt(const QDateTime &nowUtc) const
{
    if (!utc.isValid() || !nowUtc.isValid())
        return false;
    if (timeKnown)
        return utc < nowUtc;
    return utc.addDays(1) <= nowUtc;
}

} // namespace tidemark
