/*
 * Checks that tools::feedListing produces, byte for byte, what plainListing builds the plain way,
 * and the same row count as listedEvents. plainListing takes the rows that listedEvents picks,
 * builds twelve text cells per row, and either joins them as TSV with a header or writes them as a
 * JSON array, converting to UTF-8 only at the end. The test table is full of awkward cases:
 * escapes, lone surrogates, all-day and untimed events, and years at both ends of the range.
 */
#include "calendar/feed/feedparser.h"
#include "calendar/time/zoneoffsets.h"
#include "feedlisting.h"

#include <QTest>

using namespace tidemark;
using tools::ListingFormat;
using tools::ListingOptions;

namespace {

// Column order for both forms: the TSV header, and the JSON keys indexed by cell number f.
const char *const kFields[] = {"index",  "title",    "country",  "date_time", "converted", "converted_iso",
                               "impact", "forecast", "previous", "url",       "past",      "offset"};

// The listing built the plain way, as QStrings joined and then converted to
// UTF-8 at once: the form the byte writer is held to.
QString jsonString(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"')
            out += QStringLiteral("\\\"");
        else if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

QString tsvField(QString text)
{
    // Tab, newline and CR become spaces, so each event stays on one line with its twelve columns:
    // "a\tb" becomes "a b".
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

QByteArray plainListing(const EventTable &t, const ListingOptions &options)
{
    QList<QStringList> rows;
    for (const int e : tools::listedEvents(t, options)) {
        const EventInstant instant = t.instants.value(e);
        // Events that are untimed, whether by an invalid instant, an unknown time or a missing
        // offset, get empty converted_iso and offset cells, which JSON writes as null.
        const bool timed = instant.isValid() && instant.timeKnown && e < t.offsets.size();
        const QString record = t.records.value(e);
        // converted_iso is UTC plus the offset in minutes: 2025-01-05 08:30 with -210 gives
        // 2025-01-05T05:00:00. The 720 and -720 rows push past year 9999 and back before year 1.
        rows.append(
            {QString::number(e), displayText(t.titles[e]), displayText(t.countries.value(e)),
             displayText(t.feedDateTimes.value(e)), displayText(t.converted.value(e)),
             timed ? instant.utc.addSecs(t.offsets[e] * 60).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                   : QString(),
             displayText(t.impacts.value(e)), displayText(recordField(record, u"forecast")),
             displayText(recordField(record, u"previous")), displayText(recordField(record, u"url")),
             instant.isPastAt(options.now) ? QStringLiteral("true") : QStringLiteral("false"),
             timed ? isoOffsetText(t.offsets[e]) : QString()});
    }
    QString out;
    // TSV always starts with the header line, so even an empty listing is one line long.
    if (options.format == ListingFormat::Tsv) {
        QStringList header;
        for (const char *field : kFields)
            header << QLatin1String(field);
        out = header.join(u'\t') + u'\n';
        for (QStringList row : std::as_const(rows)) {
            for (QString &cell : row)
                cell = tsvField(cell);
            out += row.join(u'\t') + u'\n';
        }
        return out.toUtf8();
    }
    // A JSON listing with no rows is exactly "[]\n".
    if (rows.isEmpty())
        return "[]\n";
    out = QStringLiteral("[\n");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QStringList members;
        for (int f = 0; f < 12; ++f) {
            const QString &v = rows[i][f];
            QString value = jsonString(v);
            // The index (cell 0) and past (cell 10) are written bare, as a number and a boolean;
            // empty cells 5 and 11 become null; every other cell is a quoted, escaped string.
            if (f == 0)
                value = v;
            else if (f == 10)
                value = v;
            else if ((f == 5 || f == 11) && v.isEmpty())
                value = QStringLiteral("null");
            members << QLatin1Char('"') + QLatin1String(kFields[f]) + QStringLiteral("\": ") + value;
        }
        // Every object but the last is followed by a comma.
        out += QStringLiteral("  {") + members.join(QStringLiteral(", ")) +
               (i + 1 < rows.size() ? "},\n" : "}\n");
    }
    // The whole text goes to UTF-8 in a single conversion, so the lone surrogate halves come out
    // as QString::toUtf8 writes them, and the byte writer has to match that.
    return (out + QStringLiteral("]\n")).toUtf8();
}

EventInstant at(int y, int mo, int d, int h, int mi, bool timeKnown = true)
{
    // Instants are in UTC; timeKnown false marks an event with a date but no time.
    return {QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC), timeKnown};
}

} // namespace

class TestFeedListing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Texts that need escaping, characters of every UTF-8 length, lone
    // surrogate halves, doubled ampersands, and years that "yyyy" cannot
    // write in four digits: byte for byte as the plain form writes them.
    void bytesAsThePlainForm_data()
    {
        // The enum is carried as an int column and cast back in the test.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("currency");
        QTest::newRow("json") << int(ListingFormat::Json) << QString();
        QTest::newRow("tsv") << int(ListingFormat::Tsv) << QString();
        QTest::newRow("json, one currency") << int(ListingFormat::Json) << QStringLiteral("eur");
        // The currency filter here matches no country in the table, which leaves no rows.
        QTest::newRow("json, no event left") << int(ListingFormat::Json) << QStringLiteral("XXX");
        QTest::newRow("tsv, no event left") << int(ListingFormat::Tsv) << QStringLiteral("XXX");
    }
    void bytesAsThePlainForm()
    {
        QFETCH(int, format);
        QFETCH(QString, currency);
        EventTable t;
        // Title 2 holds only unpaired halves: a high half before "x", a low half after it, and a
        // final high half with nothing after it.
        t.titles = {QStringLiteral("S&&P \"500\" \\ a\tb\nc\rd \x01\x1f\x7f"),
                    QStringLiteral(u"\u2028\u2029 \u00E9\u20AC\U0001F4C8 &&&& &&& &"),
                    QString(QChar(0xD83D)) + QStringLiteral("x") + QChar(0xDCC8) + QChar(0xD83D),
                    QString(),
                    QStringLiteral("Y"),
                    QStringLiteral("Z")};
        // forecast, previous and url are taken from the records by recordField; record 1 ends
        // inside an open previous element.
        t.records = {t.titles[0] +
                         QStringLiteral("</title><forecast>1&&2\t</forecast><previous>-0.2%</previous>"
                                        "<url>https://x.example/?a=1&&b=2</url>"),
                     QStringLiteral("</title><forecast></forecast><previous>x"),
                     QString(),
                     QString(),
                     QStringLiteral("<url>u</url>"),
                     QString()};
        t.feedDateTimes = {"01-05-2025 8:30am",  "01-05-2025 All Day", "bad", "",
                           "12-31-9999 11:30pm", "01-01-0001 1:30am"};
        t.countries = {"USD", "EUR", QStringLiteral(u"\u00C9UR"), "", "EUR", "JPY"};
        t.impacts = {"High", "Holiday", "", "Low", "Unknown", "Medium"};
        t.converted = {"5 Jan", "1/5/2025 All Day", "bad (GMT, not converted)", "", "x", "y"};
        // Events 2 and 3 have invalid instants and event 1 has no known time, so none of the three
        // is timed.
        t.instants = {at(2025, 1, 5, 8, 30),    at(2025, 1, 5, 0, 0, false), {}, {},
                      at(9999, 12, 31, 23, 30), at(1, 1, 1, 1, 30)};
        t.offsets = {-210, 0, 0, 0, 720, -720};
        ListingOptions options;
        options.format = ListingFormat(format);
        options.currency = currency;
        // Event 0, at 08:30 UTC, lies before this 09:00 now.
        options.now = QDateTime(QDate(2025, 1, 5), QTime(9, 0), Qt::UTC);
        // Starts at -1, so a feedListing that never sets the count fails the check below.
        int rows = -1;
        const QByteArray bytes = tools::feedListing(t, options, &rows);
        QCOMPARE(bytes, plainListing(t, options));
        QCOMPARE(rows, int(tools::listedEvents(t, options).size()));
    }
};

QTEST_GUILESS_MAIN(TestFeedListing)
#include "tst_feedlisting.moc"
