// Fuzzes the feed from raw bytes to a converted event table, and holds the
// one-pass normaliser to the step-by-step form and the parser to its plain
// form.
#include "calendar/feed/feedparser.h"
#include "calendar/feed/normalizer.h"
#include "calendar/feed/referencenormalizer.h"
#include "calendar/feed/referenceparser.h"
#include "calendar/time/zonetable.h"

#include <cstdint>
#include <cstdlib>

using namespace tidemark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = bytesToText(bytes);
    if (text.contains(QChar(u'\0')))
        std::abort();
    if (normalizeOnePass(text) != test::referenceNormalize(text))
        std::abort();

    EventTable table;
    EventTable expected;
    if (parseFeed(text, table) != test::referenceParse(text, expected) || table.titles != expected.titles ||
        table.records != expected.records || table.feedDateTimes != expected.feedDateTimes ||
        table.countries != expected.countries || table.impacts != expected.impacts)
        std::abort();
    const qsizetype n = table.titles.size();
    if (table.records.size() != n || table.feedDateTimes.size() != n || table.countries.size() != n ||
        table.impacts.size() != n)
        std::abort();
    // Fixed rows, and a zone whose offset changes with its clocks.
    static const QTimeZone newYork(QByteArrayLiteral("America/New_York"));
    for (const ZoneOffsets &zone :
         {ZoneOffsets(timeZoneRow(0)->offsetMinutes), ZoneOffsets(timeZoneRow(22)->offsetMinutes),
          ZoneOffsets(timeZoneRow(31)->offsetMinutes), ZoneOffsets(newYork)}) {
        convertEventTimes(table, zone);
        if (table.converted.size() != n || table.instants.size() != n || table.offsets.size() != n)
            std::abort();
        // Each distinct time is converted once for the table; one by one
        // gives the same.
        for (qsizetype e = 0; e < n; ++e) {
            const ConvertedTime one = convertToZone(table.feedDateTimes[e], zone);
            if (one.text != table.converted[e] || one.instant.utc != table.instants[e].utc ||
                one.instant.timeKnown != table.instants[e].timeKnown || one.offsetMinutes != table.offsets[e])
                std::abort();
        }
    }
    const QDateTime now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    for (qsizetype e = 0; e < n; ++e) {
        qint32 stamp = 0;
        const EventInstant &instant = table.instants[e];
        if (instant.isValid() && !instant.timeKnown && instant.utc.time() != QTime(0, 0))
            std::abort();
        dateToStamp(instant.utc, stamp);
        instant.isPastAt(now);
        displayText(table.titles[e]);
        recordField(table.records[e], u"forecast");
    }
    return 0;
}
