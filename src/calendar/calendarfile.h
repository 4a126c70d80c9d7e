// Events as an iCalendar file (RFC 5545), built with libical, for the
// calendar programs people already use.
#pragma once

#include "calendar/feed/eventtable.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace tidemark {

struct CalendarFile
{
    QByteArray text; // the VCALENDAR, UTF-8, lines ended by CR LF
    int events = 0;  // VEVENTs written
    int leftOut = 0; // events without a time a calendar can hold ("Tentative", unreadable)
    // events whose date a calendar file cannot hold (in UTC before the year
    // 1 or, as the calendar library writes them, after 3000)
    int outOfRange = 0;
    QString problem; // why there is no text, where the calendar library is missing
};

// One UID per event of the table. It comes from the country, the title and
// the feed's date and time, with the ordinal among equal events, so the same
// event of a later download (or of another export) keeps its UID and a
// calendar program updates it rather than adding it twice.
QStringList calendarEventUids(const EventTable &table);

// The given events (table indices, in that order) as one calendar. Events at
// a clock time start at their UTC instant; "All Day" events are dates;
// events whose time is anything else, or whose date the file cannot write,
// are left out and counted. stampUtc is every event's DTSTAMP. A reminder of
// reminderMinutes before each event's start rides with it (0: none).
CalendarFile formatCalendarFile(const EventTable &table, const QList<int> &events, const QDateTime &stampUtc,
                                int reminderMinutes = 0);

struct CalendarFileOutcome
{
    bool ok = false;
    QString path;   // the file written, or the one that could not be
    QString reason; // why not, when !ok
    int events = 0;
    int leftOut = 0;
};

// Formats the events (stamped with Clock's now) and writes them to path
// whole or not at all: an older file there stays as it was on failure.
CalendarFileOutcome writeCalendarFile(const QString &path, const EventTable &table, const QList<int> &events,
                                      int reminderMinutes = 0);

// What the status bar says after a write: how many went into the file and
// how many were left out, or the path and the reason of a failure.
QString calendarFileStatus(const CalendarFileOutcome &outcome);

// Asks where to save (offering suggestedName in the export folder), writes
// the file and, when that failed, shows one warning naming the path and the
// reason. Returns the outcome; a cancelled question gives !ok with an empty
// path.
CalendarFileOutcome exportCalendarEvents(const EventTable &table, const QList<int> &events,
                                         const QString &suggestedName, QWidget *dialogParent = nullptr,
                                         int reminderMinutes = 0);

} // namespace tidemark
