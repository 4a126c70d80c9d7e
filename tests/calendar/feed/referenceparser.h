// The feed parser written the plain way: each tag looked for on its own with
// Qt's searches, each piece normalised step after step. The oracle that the
// program's one-walk parser is held against; slow, and kept simple on
// purpose.
#pragma once

#include "calendar/feed/eventtable.h"
#include "calendar/feed/referencenormalizer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tidemark::test {

namespace reference {

// Its length, 9, is the offset that findOutsideCdata adds when it looks for an opener just before
// a match.
inline const QString kCdataStart = QStringLiteral("<![CDATA[");
inline const QString kCdataEnd = QStringLiteral("]]>");

// Windows-1252, byte by byte.
inline QString decodeWindows1252(const QByteArray &bytes)
{
    // Bytes 0x80 to 0x9F are looked up here, at index byte minus 0x80.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString text;
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // Every other byte becomes the code point of the same value.
        text += QChar(u >= 0x80 && u < 0xA0 ? high[u - 0x80] : char16_t(u));
    }
    return text;
}

// The first what at or after from outside every CDATA section that opens at
// or after from.
inline qsizetype findOutsideCdata(QStringView text, QStringView what, qsizetype from)
{
    // Each loop turn checks whether a CDATA opener starts between from and at; if one does, the
    // search restarts after that section's close.
    qsizetype at = text.indexOf(what, from);
    while (at >= 0) {
        // The window ends 9 characters past at, the opener's length, so an opener starting at or
        // just after at is also found. The check below then rejects any that does not start before
        // at.
        const qsizetype cdata =
            text.sliced(from, std::min(text.size() - from, at - from + 9)).indexOf(kCdataStart);
        if (cdata < 0 || from + cdata >= at)
            return at;
        const qsizetype close = text.indexOf(kCdataEnd, from + cdata + kCdataStart.size());
        // An opener with no close hides everything after it, so nothing is found.
        if (close < 0)
            return -1;
        from = close + kCdataEnd.size();
        // A match inside the skipped section is dropped and searched for again; a match past the
        // close stands and is rechecked on the next turn.
        if (at < from)
            at = text.indexOf(what, from);
    }
    return -1;
}

// start is the index of '<', end is one past the closing '>', and start -1 means not found.
struct OpenTag
{
    qsizetype start = -1;
    qsizetype end = -1;
    bool selfClosing = false;
};

inline OpenTag findOpenTag(QStringView text, QStringView name, qsizetype from)
{
    const QString open = QLatin1Char('<') + name;
    while (true) {
        const qsizetype at = findOutsideCdata(text, open, from);
        if (at < 0)
            return {};
        const qsizetype after = at + open.size();
        // The character after the name must be '>', a space, '/', a tab, CR or LF. This keeps
        // "<event" from matching "<events". A longer name is skipped by searching again past it.
        if (after < text.size() && QStringView(u"> /\t\r\n").contains(text[after])) {
            const qsizetype close = text.indexOf(QLatin1Char('>'), after);
            if (close < 0)
                return {};
            // The tag counts as self-closing when the character just before its '>' is '/'.
            return {at, close + 1, text[close - 1] == u'/'};
        }
        from = after;
    }
}

// The five entities and the numeric references to characters XML allows,
// outside CDATA.
inline QString decodeReferences(QStringView text)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QStringView rest = text.sliced(i);
        // A CDATA section is copied unchanged, and an unclosed one is copied through to the end of
        // the text.
        if (rest.startsWith(kCdataStart)) {
            const qsizetype close = text.indexOf(kCdataEnd, i + kCdataStart.size());
            const qsizetype end = close < 0 ? text.size() : close + kCdataEnd.size();
            out += text.sliced(i, end - i);
            i = end;
            continue;
        }
        bool decoded = false;
        for (const auto &[name, c] :
             {std::pair{u"&amp;", u'&'}, std::pair{u"&lt;", u'<'}, std::pair{u"&gt;", u'>'},
              std::pair{u"&quot;", u'"'}, std::pair{u"&apos;", u'\''}}) {
            if (rest.startsWith(QStringView(name))) {
                out += QChar(c);
                i += QStringView(name).size();
                decoded = true;
                break;
            }
        }
        if (decoded)
            continue;
        if (rest.startsWith(u"&#")) {
            // Only a lowercase 'x' marks hex; for example, "&#x41;" gives the digits "41", the
            // value 0x41 becomes 'A', and i moves past the ';'.
            const bool hex = rest.size() > 2 && rest[2] == u'x';
            const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
            const QStringView digits =
                semicolon < 0 ? QStringView() : rest.sliced(hex ? 3 : 2, semicolon - (hex ? 3 : 2));
            // An empty digit run or a missing ';' leaves ok false, and the '&' is then copied as
            // it stands.
            bool ok = !digits.isEmpty();
            for (const QChar d : digits)
                ok = ok && (hex ? QStringView(u"0123456789abcdefABCDEF").contains(d)
                                : d.isDigit() && d.unicode() < 128);
            char32_t value = 0;
            for (qsizetype k = 0; ok && k < digits.size(); ++k) {
                // Decimal digits read the same in base 16, so one call serves both bases.
                value = value * (hex ? 16 : 10) + char32_t(QString(digits[k]).toInt(nullptr, 16));
                // Checked after every digit, so a long run of digits stops as soon as it passes
                // 0x10FFFF.
                ok = value <= 0x10FFFF;
            }
            // Only code points XML allows as characters are decoded; any other reference stays as
            // text.
            ok = ok && (value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value <= 0xD7FF) ||
                        (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF));
            if (ok) {
                out += QString::fromUcs4(&value, 1);
                i += semicolon + 1;
                continue;
            }
        }
        // Anything not decoded is copied one character at a time, so scanning resumes right after
        // a rejected '&'.
        out += text[i];
        ++i;
    }
    return out;
}

// start is at the opening tag and end is past the closing tag; end -1 with start set means the
// element was never closed.
struct Element
{
    qsizetype start = -1;
    qsizetype end = -1;
};

inline Element findElement(QStringView event, const QString &name)
{
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const QString close = QStringLiteral("</") + name + QLatin1Char('>');
    const qsizetype start = findOutsideCdata(event, open, 0);
    if (start < 0)
        return {};
    // The close is looked for only after the opening tag, and neither tag counts inside CDATA.
    const qsizetype end = findOutsideCdata(event, close, start + open.size());
    if (end < 0)
        return {start, -1};
    return {start, end + close.size()};
}

inline QString normalized(const QString &raw)
{
    // References are decoded first, so an entity such as "&amp;" comes out as '&' and is then
    // doubled by the normaliser's "&" step.
    return referenceNormalize(decodeReferences(raw));
}

inline QString between(const QString &record, const QString &startTag, const QString &endTag)
{
    const qsizetype start = record.indexOf(startTag);
    if (start < 0)
        return {};
    const qsizetype from = start + startTag.size();
    const qsizetype end = record.indexOf(endTag, from);
    // Empty when either tag is missing; the start tag is the first one in the record.
    return end < 0 ? QString() : record.mid(from, end - from);
}

} // namespace reference

// The table's text columns from the text as it was, or false when it is no
// weekly calendar.
inline bool referenceParse(const QString &raw, EventTable &table)
{
    using namespace reference;
    // The table is cleared first, so it is empty when the function returns false.
    table = EventTable();
    // Text with neither a weeklyevents nor an event opening tag is not a calendar.
    if (findOpenTag(raw, u"weeklyevents", 0).start < 0 && findOpenTag(raw, u"event", 0).start < 0)
        return false;
    QList<QStringView> events;
    for (OpenTag tag = findOpenTag(raw, u"event", 0); tag.start >= 0;) {
        const OpenTag next = findOpenTag(raw, u"event", tag.end);
        // An event's body ends at its "</event>", looked for only before the next event tag.
        // Failing that it ends at the next event tag, then at "</weeklyevents>", then at the end
        // of the text.
        qsizetype end = findOutsideCdata(QStringView(raw).first(next.start >= 0 ? next.start : raw.size()),
                                         u"</event>", tag.end);
        if (end < 0)
            end = next.start;
        if (end < 0)
            end = findOutsideCdata(raw, u"</weeklyevents>", tag.end);
        if (end < 0)
            end = raw.size();
        // A self-closing event tag has no body and gives no row, although it still bounds the
        // event before it.
        if (!tag.selfClosing)
            events.append(QStringView(raw).sliced(tag.end, end - tag.end));
        tag = next;
    }
    if (events.isEmpty()) {
        // Without event elements each title starts an event.
        const QString text = normalized(raw);
        // Record text runs from after one "<title>" (7 characters) up to the next one; the title
        // is the text up to "</title>", or empty without one.
        for (qsizetype at = text.indexOf(QStringLiteral("<title>")); at >= 0;) {
            const qsizetype next = text.indexOf(QStringLiteral("<title>"), at + 7);
            const QString record = text.mid(at + 7, next < 0 ? -1 : next - at - 7);
            const qsizetype close = record.indexOf(QStringLiteral("</title>"));
            table.titles.append(close < 0 ? QString() : record.left(close));
            table.records.append(record);
            at = next;
        }
    }
    for (const QStringView event : std::as_const(events)) {
        // The time moves behind the date when it lies wholly before it.
        QString raw = event.toString();
        const Element time = findElement(event, QStringLiteral("time"));
        const Element date = findElement(event, QStringLiteral("date"));
        // The date must come before the time, because between() below takes the date and time
        // together. After normalising, "<date>06-26-2022</date><time>1:30am</time>" becomes
        // "<date>06-26-2022 1:30am</time>", and that yields "06-26-2022 1:30am".
        if (time.end >= 0 && date.end >= 0 && time.end <= date.start)
            raw = event.first(time.start) + event.sliced(time.end, date.end - time.end) +
                  event.sliced(time.start, time.end - time.start) + event.sliced(date.end);
        const Element title = findElement(raw, QStringLiteral("title"));
        if (title.start < 0) {
            table.titles.append(QString());
            table.records.append(normalized(raw));
        } else if (title.end < 0) {
            table.titles.append(QString());
            // An unclosed title gives an empty title, and the record is everything after "<title>"
            // followed by what came before it.
            table.records.append(normalized(raw.mid(title.start + 7) + raw.left(title.start)));
        } else {
            // The 7 and 8 are the lengths of "<title>" and "</title>", so this takes only the
            // title's inner text.
            const QString titleText = normalized(raw.mid(title.start + 7, title.end - 8 - title.start - 7));
            table.titles.append(titleText);
            // Each record starts with the title and "</title>", then the rest of the event, then
            // anything that stood before the title.
            table.records.append(titleText + QStringLiteral("</title>") +
                                 normalized(raw.mid(title.end) + raw.left(title.start)));
        }
    }
    // Every column gets one entry per record, possibly empty, so all of them stay as long as
    // titles and records.
    for (const QString &record : std::as_const(table.records)) {
        table.feedDateTimes.append(between(record, QStringLiteral("<date>"), QStringLiteral("</time>")));
        table.countries.append(between(record, QStringLiteral("<country>"), QStringLiteral("</country>")));
        table.impacts.append(between(record, QStringLiteral("<impact>"), QStringLiteral("</impact>")));
    }
    return true;
}

} // namespace tidemark::test
