/*
 * Turns a parsed and converted event table into the text tidemark-feed prints: TSV, a JSON array,
 * or, through formatCalendarFile, an iCalendar file. listedEvents picks the event indexes that the
 * currency and impact filters keep. writeListing then builds an EventValues for each kept event
 * and writes its fields in kFields order. TSV and JSON go through a Utf8Writer, which encodes
 * UTF-16 by hand into a 64 KiB buffer and passes it to the sink each time it fills, and once more
 * when the writer is destroyed. feedListing gathers those pieces into one array.
 */
#include "feedlisting.h"

#include "calendar/calendarfile.h"
#include "calendar/feed/feedparser.h"
#include "calendar/time/zoneoffsets.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace tidemark::tools {

namespace {

// "offset" came last, so the columns that scripts already read keep their places.
const char *const kFields[] = {"index",  "title",    "country",  "date_time", "converted", "converted_iso",
                               "impact", "forecast", "previous", "url",       "past",      "offset"};

// The listing's bytes, gathered in a buffer without a check for room at every
// character the way QByteArray::append makes one, and handed to the sink a
// buffer at a time.
class Utf8Writer
{
public:
    // The writer keeps a reference to sink, so the sink must outlive it. The buffer is sized once
    // and refilled from its start after every flush.
    explicit Utf8Writer(const ListingSink &sink) : m_sink(sink)
    {
        m_bytes.resize(kBuffer);
        m_at = m_bytes.data();
    }
    // This flush delivers the last partial buffer, which is how the tail of a listing reaches the
    // sink when writeListing returns.
    ~Utf8Writer() { flush(); }
    void put(char c)
    {
        room(1);
        *m_at++ = c;
    }
    void put(const char *text, qsizetype n)
    {
        room(n);
        std::memcpy(m_at, text, size_t(n));
        m_at += n;
    }
    void put(const char *text) { put(text, qsizetype(std::strlen(text))); }
    void put(const QByteArray &bytes) { put(bytes.constData(), bytes.size()); }
    // 16 characters cover any int, whose longest text, sign included, is 11.
    void putNumber(int value)
    {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        put(digits, end - digits);
    }
    void flush()
    {
        if (m_at != m_bytes.constData())
            m_sink(QByteArrayView(m_bytes.constData(), m_at - m_bytes.constData()));
        m_at = m_bytes.data();
    }

private:
    static constexpr qsizetype kBuffer = 64 * 1024;
    // Makes room for n bytes at m_at by first flushing what is written and then, only for a single
    // put longer than the whole buffer, growing the buffer to n. For example, a 70000-byte put
    // flushes and grows the buffer to 70000 bytes, a size it keeps for the rest of the listing.
    void room(qsizetype n)
    {
        if (m_bytes.size() - (m_at - m_bytes.constData()) >= n)
            return;
        flush();
        if (m_bytes.size() < n) {
            m_bytes.resize(n);
            m_at = m_bytes.data();
        }
    }
    const ListingSink &m_sink;
    QByteArray m_bytes;
    char *m_at = nullptr;
};

// "+08:00" and the like, written once per offset rather than once per event.
class OffsetTexts
{
public:
    // Only the last offset asked for is kept, so a run of events sharing an offset reuses one text
    // and a different offset replaces it. m_known marks the first call, since 0 minutes is a real
    // offset.
    const QByteArray &text(int minutes)
    {
        if (!m_known || minutes != m_minutes) {
            m_known = true;
            m_minutes = minutes;
            m_text = isoOffsetText(minutes).toLatin1();
        }
        return m_text;
    }

private:
    bool m_known = false;
    int m_minutes = 0;
    QByteArray m_text;
};

// Appends text as UTF-8. Where "&&" of the table reaches the user it shows as
// one "&" (displayText); escape gives each character its place in a JSON
// string or a TSV field.
template <typename Escape> void appendShown(Utf8Writer &out, QStringView text, Escape escape)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // For "&&" the second character is skipped and c, itself "&", is then written once.
        if (c == u'&' && i + 1 < n && text[i + 1] == u'&')
            ++i;
        // ASCII goes through the escape, which decides how each character appears; U+2028 and
        // U+2029 use the escape's char16_t overload.
        if (c < 0x80) {
            escape(out, char(c));
            continue;
        }
        if (c == 0x2028 || c == 0x2029) {
            escape(out, c);
            continue;
        }
        // A complete surrogate pair becomes one four-byte sequence built from its code point:
        // U+1F600 gives F0 9F 98 80.
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            const char32_t u = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            ++i;
            out.put(char(0xF0 | (u >> 18)));
            out.put(char(0x80 | ((u >> 12) & 0x3F)));
            out.put(char(0x80 | ((u >> 6) & 0x3F)));
            out.put(char(0x80 | (u & 0x3F)));
        } else if (QChar::isSurrogate(c)) {
            // A lone half, as QString::toUtf8 writes it.
            out.put('?');
        } else if (c < 0x800) {
            // Below U+0800 two bytes are enough: U+00E9 gives C3 A9.
            out.put(char(0xC0 | (c >> 6)));
            out.put(char(0x80 | (c & 0x3F)));
        } else {
            // The rest of the 16-bit range takes three bytes.
            out.put(char(0xE0 | (c >> 12)));
            out.put(char(0x80 | ((c >> 6) & 0x3F)));
            out.put(char(0x80 | (c & 0x3F)));
        }
    }
}

// Encodes a character from U+0800 to U+FFFF as three bytes. TsvEscape uses it to write the two
// separators unchanged, U+2028 as E2 80 A8.
void appendUtf8(Utf8Writer &out, char16_t c)
{
    out.put(char(0xE0 | (c >> 12)));
    out.put(char(0x80 | ((c >> 6) & 0x3F)));
    out.put(char(0x80 | (c & 0x3F)));
}

// Control characters, and the two separators some JSON readers take for line
// ends, as escapes.
struct JsonEscape
{
    void operator()(Utf8Writer &out, char c) const
    {
        switch (c) {
        case '"':
            out.put("\\\"");
            return;
        case '\\':
            out.put("\\\\");
            return;
        case '\n':
            out.put("\\n");
            return;
        case '\r':
            out.put("\\r");
            return;
        case '\t':
            out.put("\\t");
            return;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out.put("\\u00");
                out.put(hex[(c >> 4) & 0xF]);
                out.put(hex[c & 0xF]);
            } else {
                out.put(c);
            }
        }
    }
    // Only U+2028 and U+2029 reach this overload.
    void operator()(Utf8Writer &out, char16_t separator) const
    {
        out.put(separator == 0x2028 ? "\\u2028" : "\\u2029");
    }
};

// A field never splits a TSV line or column.
struct TsvEscape
{
    // Tabs and line ends become spaces; every other character, the two separators included, passes
    // unchanged.
    void operator()(Utf8Writer &out, char c) const { out.put(c == '\t' || c == '\n' || c == '\r' ? ' ' : c); }
    void operator()(Utf8Writer &out, char16_t separator) const { appendUtf8(out, separator); }
};

void appendJsonString(Utf8Writer &out, QStringView text)
{
    out.put('"');
    appendShown(out, text, JsonEscape());
    out.put('"');
}

// Writes exactly width digits, zero-padded, from the right: month 3 at width 2 gives "03". value
// must be non-negative and fit in width, and width can be at most 8, the size of digits.
void appendDigits(Utf8Writer &out, int value, int width)
{
    char digits[8];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = char('0' + value % 10);
        value /= 10;
    }
    out.put(digits, width);
}

// The converted instant as "yyyy-MM-ddTHH:mm:ss".
void appendIso(Utf8Writer &out, const QDateTime &shifted)
{
    const QDate d = shifted.date();
    // Only four-digit years fit the fixed-width digits written below.
    if (d.year() < 1000 || d.year() > 9999) {
        // Years Qt writes with a sign or more digits.
        out.put(shifted.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8());
        return;
    }
    const QTime t = shifted.time();
    appendDigits(out, d.year(), 4);
    out.put('-');
    appendDigits(out, d.month(), 2);
    out.put('-');
    appendDigits(out, d.day(), 2);
    out.put('T');
    appendDigits(out, t.hour(), 2);
    out.put(':');
    appendDigits(out, t.minute(), 2);
    out.put(':');
    appendDigits(out, t.second(), 2);
}

// One event's values in the order of kFields, each written by the format.
struct EventValues
{
    int index = 0;
    // The order of texts and of more must match kFields from place 1 and from place 6, since the
    // JSON writer takes each key from kFields at those places.
    QStringView texts[4]; // title, country, date_time, converted
    bool hasTime = false;
    QDateTime shifted;   // converted_iso, when hasTime
    int offset = 0;      // offset, when hasTime
    QStringView more[4]; // impact, forecast, previous, url
    bool past = false;
};

// The views point into the table's strings, so the values are only good while the table stays
// unchanged. titles is read with at() and no bounds check, so e must be a valid title index; any
// other column too short for e reads as empty.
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
    // A time is written only when the instant is valid, its time is known and an offset exists for
    // e. shifted is the UTC instant moved by the offset in minutes: 12:00 UTC with 480 gives
    // 20:00:00.
    const EventInstant instant = table.instants.value(e);
    if (instant.isValid() && instant.timeKnown && e < table.offsets.size()) {
        v.hasTime = true;
        v.offset = table.offsets.at(e);
        v.shifted = instant.utc.addSecs(qint64(v.offset) * 60);
    }
    v.more[0] = column(table.impacts);
    // Forecast, previous and url are cut from the event's raw record by their tags rather than
    // taken from table columns.
    v.more[1] = textBetween(record, u"<forecast>", u"</forecast>");
    v.more[2] = textBetween(record, u"<previous>", u"</previous>");
    v.more[3] = textBetween(record, u"<url>", u"</url>");
    v.past = instant.isPastAt(now);
    return v;
}

} // namespace

// The code is upper-cased once and compared with the first three characters of each country, so
// "usd" keeps countries starting with "USD". An empty code, or impacts 0, turns that filter off.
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

void writeListing(const EventTable &table, const ListingOptions &options, const ListingSink &sink, int *rows,
                  int *leftOut, int *outOfRange)
{
    const QList<int> events = listedEvents(table, options);
    if (rows)
        *rows = int(events.size());
    // The calendar is built whole by formatCalendarFile and handed over in one piece. Only this
    // format sets leftOut and outOfRange.
    if (options.format == ListingFormat::Ics) {
        const CalendarFile file = formatCalendarFile(table, events, options.now);
        if (leftOut)
            *leftOut = file.leftOut;
        if (outOfRange)
            *outOfRange = file.outOfRange;
        sink(file.text);
        return;
    }
    // An empty JSON listing is written as "[]" on one line rather than as brackets on two lines.
    if (options.format == ListingFormat::Json && events.isEmpty()) {
        sink("[]\n");
        return;
    }

    Utf8Writer out(sink);
    OffsetTexts offsets;
    if (options.format == ListingFormat::Tsv) {
        for (const char *field : kFields) {
            // Compares pointers, so a tab goes before every name except the first.
            if (field != kFields[0])
                out.put('\t');
            out.put(field);
        }
        out.put('\n');
        for (const int e : events) {
            const EventValues v = valuesOf(table, e, options.now);
            out.putNumber(v.index);
            for (const QStringView t : v.texts) {
                out.put('\t');
                appendShown(out, t, TsvEscape());
            }
            out.put('\t');
            // Without a time the converted_iso field stays empty, which keeps every line at the
            // same column count.
            if (v.hasTime)
                appendIso(out, v.shifted);
            for (const QStringView t : v.more) {
                out.put('\t');
                appendShown(out, t, TsvEscape());
            }
            // The literal carries both the tab before past and the tab before offset.
            out.put(v.past ? "\ttrue\t" : "\tfalse\t");
            if (v.hasTime)
                out.put(offsets.text(v.offset));
            out.put('\n');
        }
        // out's destructor flushes the remaining bytes on this return.
        return;
    }
    out.put("[\n");
    for (qsizetype i = 0; i < events.size(); ++i) {
        const EventValues v = valuesOf(table, events.at(i), options.now);
        out.put("  {\"index\": ");
        out.putNumber(v.index);
        for (int f = 0; f < 4; ++f) {
            out.put(", \"");
            out.put(kFields[1 + f]);
            out.put("\": ");
            appendJsonString(out, v.texts[f]);
        }
        out.put(", \"converted_iso\": ");
        if (v.hasTime) {
            out.put('"');
            appendIso(out, v.shifted);
            out.put('"');
        } else {
            out.put("null");
        }
        for (int f = 0; f < 4; ++f) {
            out.put(", \"");
            out.put(kFields[6 + f]);
            out.put("\": ");
            appendJsonString(out, v.more[f]);
        }
        out.put(v.past ? ", \"past\": true" : ", \"past\": false");
        out.put(", \"offset\": ");
        if (v.hasTime) {
            out.put('"');
            out.put(offsets.text(v.offset));
            out.put('"');
        } else
            out.put("null");
        // A comma follows every object except the last.
        out.put(i + 1 < events.size() ? "},\n" : "}\n");
    }
    out.put("]\n");
}

QByteArray feedListing(const EventTable &table, const ListingOptions &options, int *rows, int *leftOut,
                       int *outOfRange)
{
    // The sink appends each piece, so the whole listing ends up in one array.
    QByteArray all;
    writeListing(
        table, options, [&all](QByteArrayView bytes) { all.append(bytes); }, rows, leftOut, outOfRange);
    return all;
}

} // namespace tidemark::tools
