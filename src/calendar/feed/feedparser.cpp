#include "calendar/feed/feedparser.h"

#include "calendar/feed/normalizer.h"
#include "platform/codepage.h"

#include <QStringDecoder>

namespace tidemark {

namespace {

// Bytes 0x80 to 0x9F of windows-1252; the five unassigned ones pass through as
// the C1 controls, as Windows itself decodes them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = QChar(u >= 0x80 && u < 0xA0 ? kCp1252High[u - 0x80] : char16_t(u));
    }
    return text;
}

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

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

QStringView between(QStringView record, QStringView startTag, QStringView endTag)
{
    const qsizetype start = record.indexOf(startTag);
    if (start < 0)
        return {};
    const qsizetype from = start + startTag.size();
    const qsizetype end = record.indexOf(endTag, from);
    if (end < 0)
        return {};
    return record.sliced(from, end - from);
}

} // namespace

QString BytesToText(const QByteArray &bytes)
{
    const QByteArray encoding = declaredEncoding(bytes);
    bool known = false;
    QString text;
    if (!encoding.isEmpty())
        text = decodeDeclared(bytes, encoding, &known);
    if (!known)
        text = codepage::toText(bytes);
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

void NormalizeFeed(QString &text, const StatusSink &status)
{
    if (status)
        status(QStringLiteral("Please wait,Download and processing data file"));
    text = normalizeOnePass(text);
    if (status)
        status(QStringLiteral("Processing feed data completed."));
}

void ExtractTitles(const QString &text, EventTable &table)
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
    return between(record, start, end).toString();
}

void ParseFeed(QString &feedText, EventTable &table, const StatusSink &status)
{
    NormalizeFeed(feedText, status);
    ExtractTitles(feedText, table);
    table.feedDateTimes.clear();
    table.countries.clear();
    table.impacts.clear();
    table.converted.clear();
    table.instants.clear();
    table.offsets.clear();
    const qsizetype n = table.records.size();
    table.feedDateTimes.reserve(n);
    table.countries.reserve(n);
    table.impacts.reserve(n);
    for (const QString &record : std::as_const(table.records)) {
        table.feedDateTimes.append(between(record, u"<date>", u"</time>").toString());
        table.countries.append(between(record, u"<country>", u"</country>").toString());
        table.impacts.append(between(record, u"<impact>", u"</impact>").toString());
    }
}

void ClearEventTable(EventTable &table) { table = EventTable(); }

QString displayText(const QString &stored)
{
    if (!stored.contains(QLatin1Char('&')))
        return stored;
    QString shown = stored;
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return shown;
}

} // namespace tidemark
