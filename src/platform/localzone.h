// The computer's own time zone at an instant: name, offset, daylight saving.
#pragma once

#include <QDateTime>
#include <QString>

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

} // namespace tidemark
