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
QString BytesToText(const QByteArray &bytes);

// The fixed sequence of literal replacements; text is rewritten in place.
// Reports "Please wait,Download and processing data file" and
// "Processing feed data completed." through status (may be empty).
void NormalizeFeed(QString &text, const StatusSink &status = {});

// Fills titles and records from normalised text.
void ExtractTitles(const QString &text, EventTable &table);

// Normalises feedText in place, then rebuilds every column of the table from
// it (titles, records, feed date-times, countries, impacts). Each event's
// fields are cut from its own record, so a missing field gives that event an
// empty entry and the columns always hold one entry per event. The converted
// texts and instants are emptied, never left from an older week: call
// ConvertEventTimes afterwards.
void ParseFeed(QString &feedText, EventTable &table, const StatusSink &status = {});

// The text between <tag> and </tag> in one event's record ("forecast",
// "previous", "url" ...); empty when the record lacks either tag.
QString recordField(QStringView record, QStringView tag);

// Empties every column, so the table never holds columns of unequal length.
void ClearEventTable(EventTable &table);

// Where "&&" of the table reaches the user, it shows as one "&".
QString displayText(const QString &stored);

} // namespace tidemark
