/*
 * Turns a zone choice into minutes east of GMT and writes offsets as text. Each ZoneOffsets is one
 * kind: fixed minutes, a QTimeZone's rules read at each instant, or the C library's local time
 * when Qt cannot read the system zone.
 */
#include "calendar/time/zoneoffsets.h"

#include "platform/localzone.h"

#include <cstdlib>

namespace tidemark {

ZoneOffsets::ZoneOffsets(const QTimeZone &zone) : m_kind(Kind::Rules), m_zone(zone) {}

ZoneOffsets ZoneOffsets::computersZone()
{
    const QTimeZone zone = systemZoneNow();
    if (zone.isValid())
        return ZoneOffsets(zone);
    // A TZ text Qt cannot read is still the C library's local time.
    ZoneOffsets offsets;
    offsets.m_kind = Kind::CLibrary;
    return offsets;
}

int ZoneOffsets::minutesAt(const QDateTime &utc) const
{
    switch (m_kind) {
    case Kind::Fixed:
        return m_fixed;
    case Kind::Rules:
        // offsetFromUtc gives seconds, so 19800 becomes 330; an invalid zone or instant gives 0.
        return m_zone.isValid() && utc.isValid() ? m_zone.offsetFromUtc(utc) / 60 : 0;
    case Kind::CLibrary:
        return utc.isValid() ? cLibraryOffsetMinutesAt(utc) : 0;
    }
    return 0;
}

QString isoOffsetText(int minutes)
{
    const int magnitude = std::abs(minutes);
    return QStringLiteral("%1%2:%3")
        .arg(minutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

QString gmtOffsetText(int minutes)
{
    if (minutes == 0)
        return QStringLiteral("GMT 0");
    const int magnitude = std::abs(minutes);
    QString text = QStringLiteral("GMT ") + (minutes < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
                   QString::number(magnitude / 60);
    // For -210 the magnitude 210 gives "GMT -3" then ":30", so "GMT -3:30"; whole hours add
    // nothing.
    if (magnitude % 60)
        text += QStringLiteral(":%1").arg(magnitude % 60, 2, 10, QLatin1Char('0'));
    return text;
}

} // namespace tidemark
