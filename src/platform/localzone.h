// The computer's own time zone at an instant: name, offset, daylight saving.
#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace tidemark {

struct LocalZoneInfo
{
    QString name;          // of the standard or the daylight time in force
    int offsetMinutes = 0; // added to local time gives GMT: east of GMT is negative
    bool daylight = false; // daylight saving in force
    QDateTime localTime;   // the instant on the computer's wall clock
    QDateTime gmtTime;     // the instant in GMT
};

// Read afresh from the system's zone information at every call.
LocalZoneInfo localZoneAt(const QDateTime &instant);
// The same without the name, which Qt reads from the locale data of ICU:
// a great deal of reading for a caller that shows the offset alone.
LocalZoneInfo localOffsetAt(const QDateTime &instant);

// The computer's zone as the system names it at this moment (TZ first, then
// the system's setting), so a change takes effect at the next call. Invalid
// when Qt cannot read the zone; the C library's local time still can.
QTimeZone systemZoneNow();
// Minutes east of GMT of the computer's zone at an instant, through the C
// library: the fall-back for a zone that systemZoneNow() cannot read.
int cLibraryOffsetMinutesAt(const QDateTime &instant);
// The C library's abbreviation of the computer's zone at an instant ("EST").
QString cLibraryZoneAbbreviation(const QDateTime &instant);

// Whether the computer's zone database holds a zone of that name
// ("America/New_York", "US/Eastern"). Qt takes any other word for a rule
// without an offset, so its own check cannot tell "Perth" from a zone.
bool zoneDatabaseHas(const QString &name);

} // namespace tidemark
