#include "feedlisting.h"

#include "calendar/calendarfile.h"
#include "calendar/feed/feedparser.h"
#include "calendar/time/zoneoffsets.h"

namespace tidemark::tools {

namespace {

// "offset" came last, so the columns that scripts already read keep their places.
const char *const kFields[] = {"index",  "title",    "country",  "date_time", "converted", "converted_iso",
                               "impact", "forecast", "previous", "url",       "past",      "offset"};

// Appends text as UTF-8. Where "&&" of the table reaches the user it shows as
// one "&" (displayText); escape gives each character its place in a JSON
// string or a TSV field.
template <typename Escape> void appendShown(QByteArray &out, QStringView text, Escape escape)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'&' && i + 1 < n && text[i + 1] == u'&')
            ++i;
        if (c < 0x80) {
            escape(out, char(c));
            continue;
        }
        if (c == 0x2028 || c == 0x2029) {
            escape(out, c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            const char32_t u = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            ++i;
            out.append(char(0xF0 | (u >> 18)));
            out.append(char(0x80 | ((u >> 12) & 0x3F)));
            out.append(char(0x80 | ((u >> 6) & 0x3F)));
            out.append(char(0x80 | (u & 0x3F)));
        } else if (QChar::isSurrogate(c)) {
            // A lone half, as QString::toUtf8 writes it.
            out.append('?');
        } else if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else {
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
}

void appendUtf8(QByteArray &out, char16_t c)
{
    out.append(char(0xE0 | (c >> 12)));
    out.append(char(0x80 | ((c >> 6) & 0x3F)));
    out.append(char(0x80 | (c & 0x3F)));
}

// Control characters, and the two separators some JSON readers take for line
// ends, as escapes.
struct JsonEscape
{
    void operator()(QByteArray &out, char c) const
    {
        switch (c) {
        case '"':
            out.append("\\\"");
            return;
        case '\\':
            out.append("\\\\");
            return;
        case '\n':
            out.append("\\n");
            return;
        case '\r':
            out.append("\\r");
            return;
        case '\t':
            out.append("\\t");
            return;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out.append("\\u00");
                out.append(hex[(c >> 4) & 0xF]);
                out.append(hex[c & 0xF]);
            } else {
                out.append(c);
            }
        }
    }
    void operator()(QByteArray &out, char16_t separator) const
    {
        out.append(separator == 0x2028 ? "\\u2028" : "\\u2029");
    }
};

// A field never splits a TSV line or column.
struct TsvEscape
{
    void operator()(QByteArray &out, char c) const
    {
        out.append(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
    }
    void operator()(QByteArray &out, char16_t separator) const { appendUtf8(out, separator); }
};

void appendJsonString(QByteArray &out, QStringView text)
{
    out.append('"');
    appendShown(out, text, JsonEscape());
    out.append('"');
}

// The text between <tag> and </tag> in a record, as recordField finds it.
QStringView fieldOf(QStringView record, QStringView startTag, QStringView endTag)
{
    const qsizetype start = record.indexOf(startTag);
    if (start < 0)
        return {};
    const qsizetype from = start + startTag.size();
    const qsizetype end = record.indexOf(endTag, from);
    return end < 0 ? QStringView() : record.sliced(from, end - from);
}

void appendDigits(QByteArray &out, int value, int width)
{
    char digits[8];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(digits, width);
}

// The converted instant as "yyyy-MM-ddTHH:mm:ss".
void appendIso(QByteArray &out, const QDateTime &shifted)
{
    const QDate d = shifted.date();
    if (d.year() < 1000 || d.year() > 9999) {
        // Years Qt writes with a sign or more digits.
        out.append(shifted.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8());
        return;
    }
    const QTime t = shifted.time();
    appendDigits(out, d.year(), 4);
    out.append('-');
    appendDigits(out, d.month(), 2);
    out.append('-');
    appendDigits(out, d.day(), 2);
    out.append('T');
    appendDigits(out, t.hour(), 2);
    out.append(':');
    appendDigits(out, t.minute(), 2);
    out.append(':');
    appendDigits(out, t.second(), 2);
}

// One event's values in the order of kFields, each written by the format.
struct EventValues
{
    int index = 0;
    QStringView texts[4]; // title, country, date_time, converted
    bool hasTime = false;
    QDateTime shifted;   // converted_iso, when hasTime
    int offset = 0;      // offset, when hasTime
    QStringView more[4]; // impact, forecast, previous, url
    bool past = false;
};

EventValues valuesOf(const EventTable &table, int e, const QDateTime &now)
{
    EventValues v;
    v.index = e;
    const QStringView record = e < table.records.size() ? QStringView(table.records.at(e)) : QStringView();
    const auto column = [e](const QStringList &list) {
        return e < list.size() ? QStringView(list.at(e)) : QStringView();
    };
    v.texts[0] = table.titles.at(e);
    v.texts[1] = column(table.countries);
    v.texts[2] = column(table.feedDateTimes);
    v.texts[3] = column(table.converted);
    const EventInstant instant = table.instants.value(e);
    if (instant.isValid() && instant.timeKnown && e < table.offsets.size()) {
        v.hasTime = true;
        v.offset = table.offsets.at(e);
        v.shifted = instant.utc.addSecs(qint64(v.offset) * 60);
    }
    v.more[0] = column(table.impacts);
    v.more[1] = fieldOf(record, u"<forecast>", u"</forecast>");
    v.more[2] = fieldOf(record, u"<previous>", u"</previous>");
    v.more[3] = fieldOf(record, u"<url>", u"</url>");
    v.past = instant.isPastAt(now);
    return v;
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

QByteArray feedListing(const EventTable &table, const ListingOptions &options, int *rows, int *leftOut)
{
    const QList<int> events = listedEvents(table, options);
    if (rows)
        *rows = int(events.size());
    if (options.format == ListingFormat::Ics) {
        const CalendarFile file = FormatCalendarFile(table, events, options.now);
        if (leftOut)
            *leftOut = file.leftOut;
        return file.text;
    }

    QByteArray out;
    // Room for a typical line of each event, so the buffer seldom grows.
    out.reserve(qsizetype(events.size()) * 480 + 256);
    if (options.format == ListingFormat::Tsv) {
        for (const char *field : kFields) {
            if (field != kFields[0])
                out.append('\t');
            out.append(field);
        }
        out.append('\n');
        for (const int e : events) {
            const EventValues v = valuesOf(table, e, options.now);
            out.append(QByteArray::number(v.index));
            for (const QStringView t : v.texts) {
                out.append('\t');
                appendShown(out, t, TsvEscape());
            }
            out.append('\t');
            if (v.hasTime)
                appendIso(out, v.shifted);
            for (const QStringView t : v.more) {
                out.append('\t');
                appendShown(out, t, TsvEscape());
            }
            out.append(v.past ? "\ttrue\t" : "\tfalse\t");
            if (v.hasTime)
                out.append(isoOffsetText(v.offset).toLatin1());
            out.append('\n');
        }
        return out;
    }
    if (events.isEmpty())
        return QByteArrayLiteral("[]\n");
    out.append("[\n");
    for (qsizetype i = 0; i < events.size(); ++i) {
        const EventValues v = valuesOf(table, events.at(i), options.now);
        out.append("  {\"index\": ");
        out.append(QByteArray::number(v.index));
        for (int f = 0; f < 4; ++f) {
            out.append(", \"").append(kFields[1 + f]).append("\": ");
            appendJsonString(out, v.texts[f]);
        }
        out.append(", \"converted_iso\": ");
        if (v.hasTime) {
            out.append('"');
            appendIso(out, v.shifted);
            out.append('"');
        } else {
            out.append("null");
        }
        for (int f = 0; f < 4; ++f) {
            out.append(", \"").append(kFields[6 + f]).append("\": ");
            appendJsonString(out, v.more[f]);
        }
        out.append(v.past ? ", \"past\": true" : ", \"past\": false");
        out.append(", \"offset\": ");
        if (v.hasTime)
            out.append('"').append(isoOffsetText(v.offset).toLatin1()).append('"');
        else
            out.append("null");
        out.append(i + 1 < events.size() ? "},\n" : "}\n");
    }
    out.append("]\n");
    return out;
}

} // namespace tidemark::tools
