#include "calendar/feed/feedparser.h"

#include "calendar/feed/normalizer.h"
#include "platform/codepage.h"

#include <QStringDecoder>
#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tidemark {

namespace {

// Bytes 0x80 to 0x9F of windows-1252; the five unassigned ones pass through as
// the C1 controls, as Windows itself decodes them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The first byte from 0x80 to 0x9F in p[from, n), where windows-1252 and
// Latin-1 differ; n when there is none. Sixteen bytes to an SSE2 vector
// where the processor has one, else eight to a 64-bit word, in which a byte
// becomes zero exactly when it lies in the range and the lowest zero byte is
// flagged without fail (no borrow reaches it from below).
qsizetype nextC1(const char *p, qsizetype from, qsizetype n)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i top3 = _mm_set1_epi8(char(0xE0));
    const __m128i c1 = _mm_set1_epi8(char(0x80));
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, top3), c1));
        if (hits)
            return i + std::countr_zero(unsigned(hits));
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr quint64 ones = 0x0101010101010101ULL;
        constexpr quint64 highs = 0x8080808080808080ULL;
        for (; i + 8 <= n; i += 8) {
            quint64 word;
            std::memcpy(&word, p + i, sizeof word);
            const quint64 x = (word & 0xE0E0E0E0E0E0E0E0ULL) ^ 0x8080808080808080ULL;
            const quint64 flagged = (x - ones) & ~x & highs;
            if (flagged)
                return i + std::countr_zero(flagged) / 8;
        }
    }
    while (i < n && (static_cast<unsigned char>(p[i]) & 0xE0) != 0x80)
        ++i;
    return i;
}

QString decodeWindows1252(const QByteArray &bytes)
{
    // Latin-1 widening is Qt's vector loop; only 0x80 to 0x9F then differ.
    QString text = QString::fromLatin1(bytes);
    const char *b = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype i = nextC1(b, 0, n);
    if (i == n)
        return text;
    char16_t *c = reinterpret_cast<char16_t *>(text.data());
    for (; i < n; i = nextC1(b, i + 1, n))
        c[i] = kCp1252High[static_cast<unsigned char>(b[i]) - 0x80];
    return text;
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The encoding named by a leading XML declaration, lower case; empty when
// there is no declaration or it names none.
QByteArray declaredEncoding(const QByteArray &bytes)
{
    QByteArrayView head(bytes.constData(), std::min<qsizetype>(bytes.size(), 512));
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.sliced(3);
    if (!head.startsWith("<?xml"))
        return {};
    const qsizetype end = head.indexOf("?>");
    if (end < 0)
        return {};
    const QByteArrayView decl = head.first(end);
    qsizetype at = decl.indexOf("encoding");
    if (at < 0)
        return {};
    at += 8;
    while (at < decl.size() && isXmlSpace(decl[at]))
        ++at;
    if (at >= decl.size() || decl[at] != '=')
        return {};
    ++at;
    while (at < decl.size() && isXmlSpace(decl[at]))
        ++at;
    if (at >= decl.size() || (decl[at] != '"' && decl[at] != '\''))
        return {};
    const char quote = decl[at++];
    const qsizetype close = decl.indexOf(quote, at);
    if (close < 0)
        return {};
    return decl.sliced(at, close - at).toByteArray().toLower();
}

QString decodeDeclared(const QByteArray &bytes, const QByteArray &encoding, bool *known)
{
    *known = true;
    if (encoding == "windows-1252" || encoding == "cp1252")
        return decodeWindows1252(bytes);
    if (encoding == "iso-8859-1" || encoding == "latin1" || encoding == "iso_8859-1")
        return QString::fromLatin1(bytes);
    if (encoding == "utf-8" || encoding == "utf8")
        return QString::fromUtf8(bytes);
    // Other names: whatever this Qt's converter knows (ICU on Debian).
    QStringDecoder decoder(encoding.constData());
    if (decoder.isValid())
        return decoder.decode(bytes);
    *known = false;
    return {};
}

bool namesWideEncoding(const QByteArray &encoding)
{
    return encoding.startsWith("utf-16") || encoding.startsWith("utf16") || encoding.startsWith("utf-32") ||
           encoding.startsWith("utf32") || encoding.startsWith("ucs-2") || encoding.startsWith("ucs2") ||
           encoding.startsWith("ucs-4") || encoding.startsWith("iso-10646-ucs");
}

// True when what occurs in text at at.
inline bool occursAt(QStringView text, qsizetype at, QStringView what)
{
    // Tags looked for at a "<" mostly differ in their second character.
    const qsizetype m = what.size();
    return at + m <= text.size() && (m < 2 || text[at + 1] == what[1]) &&
           std::equal(what.begin(), what.end(), text.begin() + at);
}

// The first c in p[from, n); -1 when there is none. Eight characters to an
// SSE2 vector where the processor has one, else four to a 64-bit word; kept
// inline, since between the tags of a feed there are too few characters for
// a library search to pay for its call, and too many to test one by one.
inline qsizetype findChar16(const char16_t *p, qsizetype from, qsizetype n, char16_t c)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(c));
    for (; i + 8 <= n; i += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(chars, wanted));
        if (hits)
            return i + std::countr_zero(unsigned(hits)) / 2;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr quint64 ones = 0x0001000100010001ULL;
        constexpr quint64 highs = 0x8000800080008000ULL;
        const quint64 pattern = ones * c;
        for (; i + 4 <= n; i += 4) {
            quint64 word;
            std::memcpy(&word, p + i, sizeof word);
            const quint64 x = word ^ pattern;
            // The lowest flagged lane is the first that holds c: no borrow
            // reaches it from the lanes below, which all differ from c.
            const quint64 flagged = (x - ones) & ~x & highs;
            if (flagged)
                return i + std::countr_zero(flagged) / 16;
        }
    }
    for (; i < n; ++i) {
        if (p[i] == c)
            return i;
    }
    return -1;
}

// ---- the raw document, before normalising ----

constexpr QStringView kCdataStart = u"<![CDATA[";
constexpr QStringView kCdataEnd = u"]]>";

// The first "<" in text at or after from; -1 when there is none.
inline qsizetype nextLessThan(QStringView text, qsizetype from)
{
    return findChar16(text.utf16(), from, text.size(), u'<');
}

// Visits each "<" of text from from on that lies outside every CDATA section
// opening at or after from, until visit returns true. A section is skipped
// whole; an unclosed one hides the rest of the text.
template <typename Visit> void walkTags(QStringView text, qsizetype from, Visit visit)
{
    qsizetype at = from;
    while ((at = nextLessThan(text, at)) >= 0) {
        if (occursAt(text, at, kCdataStart)) {
            const qsizetype close = findShort(text, kCdataEnd, at + kCdataStart.size());
            if (close < 0)
                return;
            at = close + kCdataEnd.size();
            continue;
        }
        if (visit(at))
            return;
        ++at;
    }
}

// The first occurrence of what (which starts with "<") at or after from that
// lies outside every CDATA section opening at or after from; -1 when there
// is none.
qsizetype findOutsideCdata(QStringView text, QStringView what, qsizetype from)
{
    Q_ASSERT(!what.isEmpty() && what.front() == u'<');
    qsizetype found = -1;
    walkTags(text, from, [&](qsizetype at) {
        if (!occursAt(text, at, what))
            return false;
        found = at;
        return true;
    });
    return found;
}

struct OpenTag
{
    qsizetype start = -1; // the "<"
    qsizetype end = -1;   // just past the ">"
    bool selfClosing = false;
};

bool isTagNameEnd(QChar c)
{
    return c == u'>' || c == u'/' || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The next start tag outside CDATA that open ("<name") begins ("<name>",
// "<name attr='x'>", "<name/>"); start is -1 when there is none.
OpenTag findOpenTag(QStringView text, QStringView open, qsizetype from)
{
    while (true) {
        const qsizetype at = findOutsideCdata(text, open, from);
        if (at < 0)
            return {};
        const qsizetype after = at + open.size();
        if (after < text.size() && isTagNameEnd(text[after])) {
            const qsizetype close = text.indexOf(QLatin1Char('>'), after);
            if (close < 0)
                return {};
            return {at, close + 1, text[close - 1] == u'/'};
        }
        from = after;
    }
}

// A character reference's value when it names a character XML allows.
bool xmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The reference that starts at text[at] (an "&"): appends what it stands for
// and returns its length, or 0 when it is not one we decode.
qsizetype decodeReference(QStringView text, qsizetype at, QString &out)
{
    static const struct
    {
        QStringView name;
        QChar c;
    } named[] = {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};
    const QStringView rest = text.sliced(at);
    for (const auto &n : named) {
        if (rest.startsWith(n.name)) {
            out += n.c;
            return n.name.size();
        }
    }
    if (!rest.startsWith(u"&#"))
        return 0;
    const bool hex = rest.size() > 2 && rest[2] == u'x';
    const int base = hex ? 16 : 10;
    qsizetype i = hex ? 3 : 2;
    char32_t value = 0;
    const qsizetype digitsFrom = i;
    for (; i < rest.size(); ++i) {
        const char16_t c = rest[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            break;
        value = value * char32_t(base) + char32_t(digit);
        if (value > 0x10FFFF)
            return 0;
    }
    if (i == digitsFrom || i >= rest.size() || rest[i] != u';' || !xmlChar(value))
        return 0;
    const char32_t one[] = {value};
    out += QString::fromUcs4(one, 1);
    return i + 1;
}

// The five predefined entities and the numeric character references, decoded
// everywhere but inside CDATA sections, whose text is taken as it stands.
QString decodeReferences(QStringView text)
{
    if (!text.contains(QLatin1Char('&')))
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'<' && text.sliced(i).startsWith(kCdataStart)) {
            const qsizetype close = text.indexOf(kCdataEnd, i + kCdataStart.size());
            const qsizetype end = close < 0 ? text.size() : close + kCdataEnd.size();
            out += text.sliced(i, end - i);
            i = end;
            continue;
        }
        if (text[i] == u'&') {
            if (const qsizetype used = decodeReference(text, i, out)) {
                i += used;
                continue;
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

// An element of one event in the raw text: from its start tag to just past
// its end tag.
struct Element
{
    qsizetype start = -1;
    qsizetype end = -1;
};

// open and close are the element's tags, "<name>" and "</name>".
Element findElement(QStringView event, QStringView open, QStringView close)
{
    const qsizetype start = findOutsideCdata(event, open, 0);
    if (start < 0)
        return {};
    const qsizetype end = findOutsideCdata(event, close, start + open.size());
    if (end < 0)
        return {start, -1};
    return {start, end + close.size()};
}

// The elements of one event that the parser places.
struct EventElements
{
    Element title;
    Element time;
    Element date;
};

// Finds an event's elements as findElement finds each, from the "<" outside
// CDATA that a walk from the event's start meets: an element's start tag is
// its first, and its end tag the first after it. (The walk passes a start
// tag with no CDATA open, so looking on from there is the same as a fresh
// search.)
class ElementFinder
{
public:
    explicit ElementFinder(QStringView text) : m_text(text) {}

    // Looks at the "<" at at; true once every element has its end tag.
    bool visit(qsizetype at)
    {
        for (Wanted &w : m_wanted) {
            if (w.start < 0) {
                if (occursAt(m_text, at, w.open)) {
                    w.start = at;
                    return false;
                }
            } else if (w.end < 0 && occursAt(m_text, at, w.close)) {
                w.end = at + w.close.size();
                ++m_complete;
            }
        }
        return m_complete == 3;
    }

    // The elements as the event's own text [from, end) holds them, counted
    // from from. A walk on past end saw nothing of the event there (a tag
    // holds no "<" but its first, so none runs across end).
    EventElements within(qsizetype from, qsizetype end) const
    {
        const auto inside = [&](const Wanted &w) -> Element {
            if (w.start < 0 || w.start >= end)
                return {};
            if (w.end < 0 || w.end > end)
                return {w.start - from, -1};
            return {w.start - from, w.end - from};
        };
        return {inside(m_wanted[0]), inside(m_wanted[1]), inside(m_wanted[2])};
    }

private:
    struct Wanted
    {
        QStringView open;
        QStringView close;
        qsizetype start = -1;
        qsizetype end = -1;
    };
    QStringView m_text;
    Wanted m_wanted[3] = {{u"<title>", u"</title>"}, {u"<time>", u"</time>"}, {u"<date>", u"</date>"}};
    int m_complete = 0;
};

// One event's text with the time moved behind the date when the feed wrote
// it first, since the date column runs from "<date>" to "</time>"; empty
// when the time stays where it is.
QString timeMovedAfterDate(QStringView event, const Element &time, const Element &date)
{
    // Only a time wholly before the date moves; one that holds the date, or
    // overlaps it, is left as written.
    if (time.end < 0 || date.end < 0 || time.end > date.start)
        return {};
    return event.first(time.start) + event.sliced(time.end, date.end - time.end) +
           event.sliced(time.start, time.end - time.start) + event.sliced(date.end);
}

QString normalized(QStringView raw)
{
    if (findChar16(raw.utf16(), 0, raw.size(), u'&') < 0)
        return normalizeOnePass(raw);
    return normalizeOnePass(decodeReferences(raw));
}

// Characters that the normaliser drops wherever they stand and that no other
// replacement's text holds.
bool onlyDroppedBlanks(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\t' || c == u'\v'; });
}

// The text inside an event element and where its elements lie in it.
struct EventText
{
    QStringView text;
    EventElements elements;
};

// The text inside each event element, in document order. An event without
// its end tag runs to the next event, the end of the calendar or the text.
QList<EventText> eventTexts(QStringView text)
{
    QList<EventText> events;
    OpenTag tag = findOpenTag(text, u"<event", 0);
    while (tag.start >= 0) {
        // One walk finds the next event's start tag, this event's end tag
        // before it, and this event's elements before that: looking for the
        // end tag before the next event only keeps a text of unclosed events
        // to one pass. The walk starts where the event's text does, so it
        // meets the same "<" as a walk over that text alone.
        OpenTag next;
        qsizetype end = -1;
        bool nextFound = false;
        ElementFinder elements(text);
        bool elementsComplete = false;
        walkTags(text, tag.end, [&](qsizetype at) {
            if (end < 0 && !elementsComplete)
                elementsComplete = elements.visit(at);
            if (!nextFound && occursAt(text, at, u"<event")) {
                const qsizetype after = at + 6;
                if (after < text.size() && isTagNameEnd(text[after])) {
                    // A start tag that never closes ends the events; this one
                    // may still find its end tag further on.
                    nextFound = true;
                    const qsizetype close = text.indexOf(QLatin1Char('>'), after);
                    if (close >= 0) {
                        next = {at, close + 1, text[close - 1] == u'/'};
                        return true;
                    }
                    return end >= 0;
                }
                return false;
            }
            if (end < 0 && occursAt(text, at, u"</event>")) {
                end = at;
                return nextFound;
            }
            return false;
        });
        if (end < 0) {
            end = next.start;
            if (end < 0) {
                end = findOutsideCdata(text, u"</weeklyevents>", tag.end);
                if (end < 0)
                    end = text.size();
            }
        }
        if (!tag.selfClosing)
            events.append({text.sliced(tag.end, end - tag.end), elements.within(tag.end, end)});
        tag = next;
    }
    return events;
}

// One event's title and record. The record starts after the title's start
// tag, as when events follow each other title first; fields the feed wrote
// before the title follow the title's own.
// scratch is a buffer the events share: a record is written there and kept
// as an exact copy, since its text normalised is far shorter than raw.
void addEvent(QStringView event, const EventElements &found, EventTable &table, QString &scratch)
{
    const QString moved = timeMovedAfterDate(event, found.time, found.date);
    const QStringView raw = moved.isNull() ? event : QStringView(moved);
    const Element title = moved.isNull() ? found.title : findElement(raw, u"<title>", u"</title>");
    if (title.start < 0) {
        table.titles.append(QString());
        table.records.append(normalized(raw));
        return;
    }
    const qsizetype contentFrom = title.start + 7; // "<title>"
    const QStringView before = raw.first(title.start);
    if (title.end < 0) {
        // A title without its end tag is no title of its own.
        table.titles.append(QString());
        table.records.append(onlyDroppedBlanks(before)
                                 ? normalized(raw.sliced(contentFrom))
                                 : normalized(QString(raw.sliced(contentFrom) + before)));
        return;
    }
    const qsizetype contentEnd = title.end - 8; // "</title>"
    const QString titleText = normalized(raw.sliced(contentFrom, contentEnd - contentFrom));
    // What the feed wrote before the title goes after the rest; the usual
    // line break and indent before it vanish in normalising, so they need
    // no copy.
    const QStringView after = raw.sliced(title.end);
    QString joined;
    const QStringView rest =
        onlyDroppedBlanks(before) ? after : QStringView(joined = QString(after + before));
    scratch.truncate(0);
    scratch.append(titleText).append(u"</title>");
    if (findChar16(rest.utf16(), 0, rest.size(), u'&') < 0)
        appendNormalized(scratch, rest);
    else
        appendNormalized(scratch, decodeReferences(rest));
    table.titles.append(titleText);
    table.records.append(QString(scratch.constData(), scratch.size()));
}

struct RecordColumns
{
    QStringView dateTime;
    QStringView country;
    QStringView impact;
};

// The date-time, country and impact of a normalised record, each as
// textBetween finds it, in one walk from "<" to "<" (every tag looked for
// starts with one and holds no other).
RecordColumns recordColumns(QStringView record)
{
    struct Wanted
    {
        QStringView open;
        QStringView close;
        QStringView *text;
        qsizetype from = -1;
        bool done = false;
    };
    RecordColumns columns;
    Wanted wanted[] = {{u"<date>", u"</time>", &columns.dateTime},
                       {u"<country>", u"</country>", &columns.country},
                       {u"<impact>", u"</impact>", &columns.impact}};
    int done = 0;
    const char16_t *p = record.utf16();
    const qsizetype n = record.size();
    for (qsizetype at = findChar16(p, 0, n, u'<'); at >= 0 && done < 3; at = findChar16(p, at + 1, n, u'<')) {
        for (Wanted &w : wanted) {
            if (w.done)
                continue;
            if (w.from < 0) {
                if (occursAt(record, at, w.open))
                    w.from = at + w.open.size();
            } else if (at >= w.from && occursAt(record, at, w.close)) {
                *w.text = record.sliced(w.from, at - w.from);
                w.done = true;
                ++done;
            }
        }
    }
    return columns;
}

// The few texts a column repeats (its currencies, impacts, the times of a
// busy hour), kept so that equal entries share one copy.
// What the normaliser reports as it starts and ends, wherever it runs.
QString normalizingStatus()
{
    return QStringLiteral("Please wait,Download and processing data file");
}

QString normalizedStatus()
{
    return QStringLiteral("Processing feed data completed.");
}

class RecentTexts
{
public:
    QString text(QStringView view)
    {
        for (const QString &known : m_texts) {
            if (known.isNull() == view.isNull() && QStringView(known) == view)
                return known;
        }
        QString made = view.toString();
        m_texts[m_next] = made;
        m_next = (m_next + 1) % kKept;
        return made;
    }

private:
    static constexpr int kKept = 8;
    QString m_texts[kKept];
    int m_next = 0;
};

} // namespace

qsizetype findShort(QStringView text, QStringView what, qsizetype from)
{
    Q_ASSERT(!what.isEmpty());
    const char16_t *p = text.utf16();
    const char16_t *w = what.utf16();
    const qsizetype m = what.size();
    const qsizetype last = text.size() - m;
    qsizetype at = std::max<qsizetype>(from, 0);
    while (at <= last) {
        at = findChar16(p, at, last + 1, w[0]);
        if (at < 0)
            return -1;
        if (std::equal(w + 1, w + m, p + at + 1))
            return at;
        ++at;
    }
    return -1;
}

QStringView textBetween(QStringView record, QStringView startTag, QStringView endTag)
{
    const qsizetype start = findShort(record, startTag);
    if (start < 0)
        return {};
    const qsizetype from = start + startTag.size();
    const qsizetype end = findShort(record, endTag, from);
    if (end < 0)
        return {};
    return record.sliced(from, end - from);
}

bool isWeeklyCalendar(QStringView text)
{
    return findOpenTag(text, u"<weeklyevents", 0).start >= 0 || findOpenTag(text, u"<event", 0).start >= 0;
}

QString bytesToText(const QByteArray &bytes)
{
    const QByteArray encoding = declaredEncoding(bytes);
    bool known = false;
    QString text;
    // The declaration is only found written in single bytes ("<?xml", not
    // "<\0?\0x\0"), so the bytes are 8-bit whatever it says: a UTF-16 or
    // UTF-32 name is the feed's mistake, and decoding by it would turn every
    // pair of characters into one.
    const bool contradicted = namesWideEncoding(encoding);
    if (!encoding.isEmpty() && !contradicted)
        text = decodeDeclared(bytes, encoding, &known);
    if (!known)
        text = codepage::toText(bytes);
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

void normalizeFeed(QString &text, const StatusSink &status)
{
    if (status)
        status(normalizingStatus());
    text = normalizeOnePass(text);
    if (status)
        status(normalizedStatus());
}

void extractTitles(const QString &text, EventTable &table)
{
    table.titles.clear();
    table.records.clear();
    static const QString titleTag = QStringLiteral("<title>");
    static const QString titleEnd = QStringLiteral("</title>");
    qsizetype at = text.indexOf(titleTag);
    while (at >= 0) {
        const qsizetype from = at + titleTag.size();
        const qsizetype next = text.indexOf(titleTag, from);
        const QString record = text.mid(from, next < 0 ? -1 : next - from);
        const qsizetype close = record.indexOf(titleEnd);
        // A record without its end tag has no title of its own.
        table.titles.append(close < 0 ? QString() : record.left(close));
        table.records.append(record);
        at = next;
    }
}

QString recordField(QStringView record, QStringView tag)
{
    const QString start = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString end = QStringLiteral("</") + tag + QLatin1Char('>');
    return textBetween(record, start, end).toString();
}

bool parseFeed(QStringView raw, EventTable &table, const StatusSink &status)
{
    // Each event is normalised on its own below; the whole text never is, but
    // the user still sees the normaliser start and end.
    if (status)
        status(normalizingStatus());
    clearEventTable(table);
    // A page that is not a calendar (an error page with its own <title>) has
    // no events, however its text reads.
    const bool calendar = isWeeklyCalendar(raw);
    if (status)
        status(normalizedStatus());
    if (!calendar)
        return false;
    const QList<EventText> events = eventTexts(raw);
    if (events.isEmpty()) {
        // A calendar without event elements: each title starts an event.
        extractTitles(normalizeOnePass(decodeReferences(raw)), table);
    } else {
        table.titles.reserve(events.size());
        table.records.reserve(events.size());
        QString scratch;
        for (const EventText &event : events)
            addEvent(event.text, event.elements, table, scratch);
    }
    const qsizetype n = table.records.size();
    table.feedDateTimes.reserve(n);
    table.countries.reserve(n);
    table.impacts.reserve(n);
    RecentTexts dateTimes;
    RecentTexts countries;
    RecentTexts impacts;
    for (const QString &record : std::as_const(table.records)) {
        const RecordColumns columns = recordColumns(record);
        table.feedDateTimes.append(dateTimes.text(columns.dateTime));
        table.countries.append(countries.text(columns.country));
        table.impacts.append(impacts.text(columns.impact));
    }
    return true;
}

void clearEventTable(EventTable &table)
{
    table = EventTable();
}

QString displayText(const QString &stored)
{
    if (!stored.contains(QLatin1Char('&')))
        return stored;
    QString shown = stored;
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return shown;
}

} // namespace tidemark
