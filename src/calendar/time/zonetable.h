// The 32 selectable zones, the conversion of feed times and the time stamp.
#pragma once

#include "calendar/feed/eventtable.h"
#include "calendar/time/zoneoffsets.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tidemark {

struct TimeZoneRow
{
    const char *listCaption;
    const char *headerCaption;
    double shift;      // as the original table gives it (kept for reference)
    int offsetMinutes; // the fixed GMT offset the row names, without daylight saving
};

inline constexpr int kTimeZoneRows = 32;
inline constexpr int kDefaultTimeZoneRow = 26;

// Row r, 0 to 31; nullptr outside.
const TimeZoneRow *timeZoneRow(int row);

// The converted text and the instant of one feed date-time ("01-05-2025 8:30am"),
// moved by the offset the zone has at that instant. The text is the locale's short date with a
// four-digit year, a blank and its long time without the zone name
// (midnight too). A time given in words keeps its words after
// the reformatted date. Text whose date or clock time cannot be read keeps
// the feed's own text, followed by kNotConvertedMark so that it never passes
// for a converted time; an empty entry stays empty.
struct ConvertedTime
{
    QString text;
    EventInstant instant;
    int offsetMinutes = 0; // applied, east of GMT; 0 where the clock time is unknown
};
inline constexpr QLatin1String kNotConvertedMark(" (GMT, not converted)");
ConvertedTime convertToZone(const QString &feedDateTime, const ZoneOffsets &zone,
                            const QLocale &locale = QLocale::system());

// Rebuilds table.converted, table.instants and table.offsets from table.feedDateTimes.
void convertEventTimes(EventTable &table, const ZoneOffsets &zone, const QLocale &locale = QLocale::system());

// Whole seconds from 2022-01-01 00:00:00 to d, minus 2^31; false when d lies
// outside the 32-bit range.
bool dateToStamp(const QDateTime &d, qint32 &stamp);

// The formats of converted texts in a locale: its short date with a
// four-digit year; its long time without the zone (the computer's, not the
// chosen one's) and with the day periods Qt cannot write as AM/PM.
QString convertedDateTimeFormat(const QLocale &locale = QLocale::system());
QString convertedDateFormat(const QLocale &locale = QLocale::system());
QString convertedTimeFormat(const QLocale &locale = QLocale::system());

} // namespace tidemark
