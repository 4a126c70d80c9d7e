// The offset each converted time is moved by: a fixed number of minutes (a
// row of the zone table) or the clock rules of a zone at each event's instant.
#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace tidemark {

class ZoneOffsets
{
public:
    // A fixed offset, minutes east of GMT. Implicit: a row of the table needs
    // nothing more than its minutes.
    ZoneOffsets(int fixedMinutes = 0) : m_fixed(fixedMinutes) {}
    // The rules of a zone; an invalid zone moves nothing.
    explicit ZoneOffsets(const QTimeZone &zone);
    // The computer's zone as the system names it at this call; later changes
    // of the computer's zone need a new object.
    static ZoneOffsets computersZone();

    // Minutes east of GMT in force at the instant.
    int minutesAt(const QDateTime &utc) const;

private:
    enum class Kind { Fixed, Rules, CLibrary };
    Kind m_kind = Kind::Fixed;
    int m_fixed = 0;
    QTimeZone m_zone;
};

// "+05:30", "-04:00", "+00:00".
QString isoOffsetText(int minutes);
// "GMT -4", "GMT +5:30", "GMT -3:30", "GMT 0", as the rows of the table write them.
QString gmtOffsetText(int minutes);

} // namespace tidemark
