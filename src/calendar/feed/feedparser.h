// Bytes to text, the normaliser and the parser of the weekly feed.
#pragma once

#include "calendar/feed/eventtable.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>

namespace tidemark {

// Receives the status texts that the normaliser reports as it starts and ends.
using StatusSink = std::function<void(const QString &)>;

// Decodes by the encoding that the XML declaration names (windows-1252,
// ISO-8859-1, UTF-8), else by the system code page; cuts at the first NUL.
// A declaration naming UTF-16 or UTF-32 in single-byte text is not believed.
QString bytesToText(const QByteArray &bytes);

// The fixed sequence of literal replacements; text is rewritten in place.
// Reports "Please wait,Download and processing data file" and
// "Processing feed data completed." through status (may be empty).
void normalizeFeed(QString &text, const StatusSink &status = {});

// Fills titles and records from normalised text, each title starting an event.
void extractTitles(const QString &text, EventTable &table);

// True when the text holds a weeklyevents or an event element (outside CDATA).
bool isWeeklyCalendar(QStringView text);

// Rebuilds every column of the table (titles, records, feed date-times,
// countries, impacts) from the feed's text, reporting the normaliser's two
// status texts through status. Each event element is one event whatever the
// order of its fields: its record is its own text, normalised, from the
// title on, with character references outside CDATA decoded first. A missing
// field gives that event an empty entry, so the columns always hold one entry
// per event. The converted texts and instants are emptied, never left from an
// older week: call convertEventTimes afterwards. Returns false, with an empty
// table, when the text is not a weekly calendar (isWeeklyCalendar).
bool parseFeed(QStringView feedText, EventTable &table, const StatusSink &status = {});

// The first place of what in text at or after from, -1 when there is none: a
// plain search by the first character, quick for the short tags of a feed.
qsizetype findShort(QStringView text, QStringView what, qsizetype from = 0);

// The text between the first startTag and the first endTag after it; empty
// when either is missing.
QStringView textBetween(QStringView record, QStringView startTag, QStringView endTag);

// The text between <tag> and </tag> in one event's record ("forecast",
// "previous", "url" ...); empty when the record lacks either tag.
QString recordField(QStringView record, QStringView tag);

// Empties every column, so the table never holds columns of unequal length.
void clearEventTable(EventTable &table);

// Where "&&" of the table reaches the user, it shows as one "&".
QString displayText(const QString &stored);

} // namespace tidemark
