// Where "now" falls among the rows shown, and the line that counts down to
// the next event: plain functions of the week, the rows and an instant, so
// that a test sets all three.
#pragma once

#include "calendar/feed/eventtable.h"
#include "calendar/time/zoneoffsets.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tidemark {

class NextEvent
{
public:
    // The position, among rows (events of table in the order shown), of the
    // first event that has not begun at nowUtc: rows.size() when every one
    // has, -1 when there are no rows. A timed event begins when it is struck;
    // one without a clock time ("All Day", "Tentative") at the start of its
    // day, so the line falls before tomorrow's holiday, not after it.
    static int nowRow(const EventTable &table, const QList<int> &rows, const QDateTime &nowUtc);

    // The zone's time at nowUtc and the next timed event among rows:
    // "Tue 07:18 (GMT -4) · Next: USD CPI m/m in 1 h 12 min (08:30)", several
    // at the same instant "Next: 3 events in …", another day "(Fri 08:30)",
    // none left "No more events this week". Events without a clock time are
    // never "next": nothing says when they come.
    static QString line(const EventTable &table, const QList<int> &rows, const QDateTime &nowUtc,
                        const ZoneOffsets &zone);

    // "less than 1 min", "12 min", "1 h 12 min", "2 h", "2 d 3 h": the time
    // from nowUtc until the instant, counted in minutes begun.
    static QString countdownText(const QDateTime &nowUtc, const QDateTime &atUtc);
};

} // namespace tidemark
