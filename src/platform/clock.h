// The one clock through which the program reads "now"; tests set it.
#pragma once

#include <QDateTime>

namespace tidemark {

class Clock
{
public:
    // The present instant, in UTC.
    static QDateTime now();
    // The present instant as local wall-clock time of the computer's zone.
    static QDateTime localNow();
    // Freezes the clock at an instant; an invalid value returns to the system clock.
    static void setFixed(const QDateTime &instant);
    // Moves a fixed clock on (does nothing for the system clock).
    static void advance(qint64 msecs);
    static bool isFixed();
};

} // namespace tidemark
