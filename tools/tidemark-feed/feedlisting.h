// The event table of one feed as the lines tidemark-feed prints.
#pragma once

#include "calendar/eventrow.h"
#include "calendar/feed/eventtable.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

namespace tidemark::tools {

enum class ListingFormat { Tsv, Json, Ics };

struct ListingOptions
{
    QString currency; // empty: every event
    // The impacts kept (ImpactClass bits, a text outside the five counting
    // as the box of its colour); 0: every impact.
    ImpactSet impacts = 0;
    QDateTime now; // for "past"
    ListingFormat format = ListingFormat::Tsv;
};

// The events the options keep, in table order.
QList<int> listedEvents(const EventTable &table, const ListingOptions &options);

// Receives the listing a piece at a time.
using ListingSink = std::function<void(QByteArrayView)>;

// The table (parsed and converted, with the offset of each event) as TSV with
// a header line, or as a JSON array with one object per line, or as an
// iCalendar file, in UTF-8, handed to sink in pieces as it is written, so
// that a large week never holds its whole listing. rows receives how many
// events were listed; leftOut, for a calendar, how many had no time it can
// hold, and outOfRange how many had a date it cannot write.
void writeListing(const EventTable &table, const ListingOptions &options, const ListingSink &sink,
                  int *rows = nullptr, int *leftOut = nullptr, int *outOfRange = nullptr);

// The same listing as one array.
QByteArray feedListing(const EventTable &table, const ListingOptions &options, int *rows = nullptr,
                       int *leftOut = nullptr, int *outOfRange = nullptr);

} // namespace tidemark::tools
