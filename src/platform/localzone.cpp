#include "platform/localzone.h"

#include <QTimeZone>

namespace tidemark {

LocalZoneInfo localZoneAt(const QDateTime &instant)
{
    LocalZoneInfo info;
    const QDateTime utc = instant.toUTC();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    int eastSeconds = 0;
    if (zone.isValid()) {
        eastSeconds = zone.offsetFromUtc(utc);
        info.daylight = zone.isDaylightTime(utc);
        info.name = zone.displayName(utc, QTimeZone::LongName);
    } else {
        // A zone Qt cannot name (an odd TZ text): the C library still knows
        // the offset and the abbreviation.
        const QDateTime local = utc.toLocalTime();
        eastSeconds = local.offsetFromUtc();
        info.daylight = local.isDaylightTime();
        info.name = local.timeZoneAbbreviation();
    }
    info.offsetMinutes = -eastSeconds / 60;
    const QDateTime wall = utc.addSecs(eastSeconds);
    info.localTime = QDateTime(wall.date(), wall.time(), Qt::UTC);
    info.gmtTime = utc;
    return info;
}

} // namespace tidemark
