#include "feedlisting.h"

#include "calendar/calendarfile.h"
#include "calendar/feed/feedparser.h"
#include "calendar/time/zoneoffsets.h"

#include <optional>

namespace tidemark::tools {

namespace {

// "offset" came last, so the columns that scripts already read keep their places.
const char *const kFields[] = {"index",  "title",    "country",  "date_time", "converted", "converted_iso",
                               "impact", "forecast", "previous", "url",       "past",      "offset"};

struct Row
{
    int index = 0;
    QString texts[4];        // title, country, date_time, converted
    std::optional<QString> iso;
    QString more[4];         // impact, forecast, previous, url
    bool past = false;
    std::optional<QString> offset;
};

QString jsonString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default:
            // Control characters, and the two separators some JSON readers
            // take for line ends.
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// A field never splits a TSV line or column.
QString tsvField(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

QList<int> listedEvents(const EventTable &table, const ListingOptions &options)
{
    const QString code = options.currency.toUpper();
    QList<int> events;
    for (int e = 0; e < table.count(); ++e) {
        if (!code.isEmpty() && table.countries.value(e).left(3) != code)
            continue;
        if (options.impacts && !(options.impacts & impactBit(impactClassOf(table.impacts.value(e)))))
            continue;
        events << e;
    }
    return events;
}

QString feedListing(const EventTable &table, const ListingOptions &options, int *rows, int *leftOut)
{
    const QList<int> events = listedEvents(table, options);
    if (options.format == ListingFormat::Ics) {
        const CalendarFile file = FormatCalendarFile(table, events, options.now);
        if (rows)
            *rows = int(events.size());
        if (leftOut)
            *leftOut = file.leftOut;
        return QString::fromUtf8(file.text);
    }
    QList<Row> list;
    for (const int e : events) {
        const QString country = table.countries.value(e);
        Row row;
        row.index = e;
        const QString record = table.records.value(e);
        const EventInstant instant = table.instants.value(e);
        row.texts[0] = displayText(table.titles[e]);
        row.texts[1] = displayText(country);
        row.texts[2] = displayText(table.feedDateTimes.value(e));
        row.texts[3] = displayText(table.converted.value(e));
        if (instant.isValid() && instant.timeKnown && e < table.offsets.size()) {
            const int offset = table.offsets.at(e);
            row.iso =
                instant.utc.addSecs(qint64(offset) * 60).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            row.offset = isoOffsetText(offset);
        }
        row.more[0] = displayText(table.impacts.value(e));
        row.more[1] = displayText(recordField(record, u"forecast"));
        row.more[2] = displayText(recordField(record, u"previous"));
        row.more[3] = displayText(recordField(record, u"url"));
        row.past = instant.isPastAt(options.now);
        list.append(row);
    }
    if (rows)
        *rows = int(list.size());

    QString out;
    if (options.format == ListingFormat::Tsv) {
        QStringList header;
        for (const char *field : kFields)
            header << QLatin1String(field);
        out += header.join(QLatin1Char('\t')) + QLatin1Char('\n');
        for (const Row &row : std::as_const(list)) {
            QStringList cells{QString::number(row.index)};
            for (const QString &t : row.texts)
                cells << tsvField(t);
            cells << row.iso.value_or(QString());
            for (const QString &t : row.more)
                cells << tsvField(t);
            cells << (row.past ? QStringLiteral("true") : QStringLiteral("false"));
            cells << row.offset.value_or(QString());
            out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
        return out;
    }
    if (list.isEmpty())
        return QStringLiteral("[]\n");
    out += QStringLiteral("[\n");
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Row &row = list[i];
        QStringList values{QString::number(row.index)};
        for (const QString &t : row.texts)
            values << jsonString(t);
        values << (row.iso ? jsonString(*row.iso) : QStringLiteral("null"));
        for (const QString &t : row.more)
            values << jsonString(t);
        values << (row.past ? QStringLiteral("true") : QStringLiteral("false"));
        values << (row.offset ? jsonString(*row.offset) : QStringLiteral("null"));
        QStringList members;
        for (qsizetype f = 0; f < values.size(); ++f)
            members << QLatin1Char('"') + QLatin1String(kFields[f]) + QStringLiteral("\": ") + values[f];
        out += QStringLiteral("  {") + members.join(QStringLiteral(", ")) + QLatin1Char('}')
            + (i + 1 < list.size() ? QStringLiteral(",\n") : QStringLiteral("\n"));
    }
    out += QStringLiteral("]\n");
    return out;
}

} // namespace tidemark::tools
