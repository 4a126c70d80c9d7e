// The week's events as parallel columns: entry e of every column belongs to
// event e, in feed order.
#pragma once

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace tidemark {

// When an event happens, kept beside its converted text so that no view ever
// reads a display text back as a date.
struct EventInstant
{
    // The feed time read as GMT; invalid when the date cannot be read.
    QDateTime utc;
    // False when the feed gives words ("All Day", "Tentative") or nothing for
    // the time: utc is then the start of the event's GMT day.
    bool timeKnown = false;

    bool isValid() const { return utc.isValid(); }
    // Past once the instant lies strictly before the second of now (whole
    // seconds: at 09:00:00.4 an event at 09:00:00 is not past yet); an event
    // without a clock time once its whole GMT day has passed.
    bool isPastAt(const QDateTime &nowUtc) const;
    // The first instant at which isPastAt holds; invalid for an invalid instant.
    QDateTime pastFrom() const;
};

struct EventTable
{
    QStringList titles;           // CMB_NEWSINDEX: text between <title> and </title>, "&" doubled
    QStringList records;          // CMB_TITLE: the event's own text from after its <title> on
    QStringList feedDateTimes;    // CMB_DATE_TEMP: text between <date> and </time>
    QStringList countries;        // CMB_COUNTRY
    QStringList impacts;          // CMB_IMPACT
    QStringList converted;        // CMB_CDATE and CMB_DATE: converted date and time text
    QList<EventInstant> instants; // the instant of each event (filled with `converted`)
    QList<int> offsets;           // minutes east of GMT each converted time was moved by

    int count() const { return titles.size(); }
    bool isEmpty() const { return titles.isEmpty(); }
};

} // namespace tidemark
