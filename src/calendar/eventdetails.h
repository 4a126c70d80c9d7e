// The labelled text that the details box shows for one event.
#pragma once

#include <QString>

namespace tidemark {

// Turns an event's record text (title, "</title>", then its tagged fields)
// into one labelled line per field. A label appears only where the record
// carries its tag; convertedDateTime follows "Convert Date/Time : ". Lines
// end with CR LF; the table's doubled ampersands are kept.
QString formatEventDetails(const QString &record, const QString &convertedDateTime);

} // namespace tidemark
