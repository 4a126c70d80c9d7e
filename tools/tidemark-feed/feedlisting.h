// The event table of one feed as the lines tidemark-feed prints.
#pragma once

#include "calendar/feed/eventtable.h"

#include <QDateTime>
#include <QString>

namespace tidemark::tools {

enum class ListingFormat { Tsv, Json };

struct ListingOptions
{
    QString currency; // empty: every event
    QDateTime now;    // for "past"
    ListingFormat format = ListingFormat::Tsv;
};

// The table (parsed and converted, with the offset of each event) as TSV with a header line, or as a JSON
// array with one object per line. rows receives how many events were listed.
QString feedListing(const EventTable &table, const ListingOptions &options, int *rows = nullptr);

} // namespace tidemark::tools
