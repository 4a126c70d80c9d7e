// The report of the computer's own time zone: the offset line under the zone
// list and the text of the "Time Zone Info" box.
#pragma once

#include "platform/localzone.h"

#include <QString>

namespace tidemark {

// Line n of the report (1 name, 2 local time, 3 offset with the short
// daylight text, 4 GMT time); empty for any other n. Reads the zone now.
QString localZoneText(int n);
QString localZoneText(int n, const LocalZoneInfo &info);

// The five lines the box shows, each ended by CR LF (line 4 with the long
// daylight text). Reads the zone now.
QString localZoneReport();
QString localZoneReport(const LocalZoneInfo &info);

inline QString localZoneReportTitle()
{
    return QStringLiteral("Time Zone Info");
}

} // namespace tidemark
