/*
 * Tests the weekly-feed parser. bytesToText turns raw bytes into text using the encoding named in
 * the XML declaration. parseFeed fills an EventTable whose columns (titles, records, date-times,
 * countries, impacts) run in parallel, one entry per event. recordField reads one field back out
 * of a record, and displayText halves the ampersands that storage doubles. The checks cover real
 * saved weeks (counts, value shapes and a hash of every column), hand-built texts with missing,
 * reordered, nested or unclosed fields, and agreement with a reference parser over fixed and
 * seeded random texts.
 */
#include "calendar/feed/feedparser.h"
#include "calendar/feed/realweeks.h"
#include "calendar/feed/referenceparser.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace tidemark;

namespace {

// Gives parseFeed its own copy of the text, so the caller's string is never touched, and drops
// parseFeed's calendar/no-calendar result; tests that need that result call parseFeed directly.
EventTable parse(const QString &text)
{
    QString feed = text;
    EventTable table;
    parseFeed(feed, table);
    return table;
}

// Enforces the table's main rule: records, date-times, countries and impacts each hold exactly
// count() entries, so index e means the same event in every column. A parser that skipped an
// absent field instead of storing an empty entry would fail here.
void verifyAligned(const EventTable &t)
{
    QCOMPARE(t.records.size(), t.count());
    QCOMPARE(t.feedDateTimes.size(), t.count());
    QCOMPARE(t.countries.size(), t.count());
    QCOMPARE(t.impacts.size(), t.count());
}

// Builds one event in the usual field order. Date, time and impact go inside CDATA, while title
// and country stay plain, so only the plain two get reference decoding. For example, ("A", "USD",
// "01-05-2025", "8:30am", "Low") parses to the date-time "01-05-2025 8:30am".
QString eventXml(const QString &title, const QString &country, const QString &date, const QString &time,
                 const QString &impact)
{
    return QStringLiteral("<event><title>") + title + QStringLiteral("</title><country>") + country +
           QStringLiteral("</country><date><![CDATA[") + date + QStringLiteral("]]></date><time><![CDATA[") +
           time + QStringLiteral("]]></time><impact><![CDATA[") + impact +
           QStringLiteral("]]></impact></event>\n");
}

} // namespace

class TestFeedParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs raw bytes with the exact text bytesToText must return. The declaration itself
    // stays in the output; only the bytes after it change meaning with the encoding it names.
    void decodedBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        const QByteArray cp = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>";
        // Under windows-1252, bytes 0x80, 0x93 and 0x94 must come out as the euro sign and curly
        // quotes that the expected string spells out, not as C1 control characters.
        QTest::newRow("windows-1252")
            << QByteArray(cp + "Caf\xE9 \x80 \x93x\x94") << QString(cp + u"Caf\u00E9 \u20AC \u201Cx\u201D");
        const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        QTest::newRow("UTF-8 declared") << QByteArray(utf8 + "Caf\xC3\xA9") << QString(utf8 + u"Caf\u00E9");
        const QByteArray quoted = "<?xml version='1.0' encoding='utf-8'?>";
        QTest::newRow("single quotes, lower case")
            << QByteArray(quoted + "\xC3\xA9") << QString(quoted + u"\u00E9");
        const QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
        // The same byte 0x80 that windows-1252 turns into a euro sign stays U+0080 under
        // ISO-8859-1, so the two names must not be handled alike.
        QTest::newRow("ISO-8859-1") << QByteArray(latin1 + "\xE9\x80") << QString(latin1 + u"\u00E9\u0080");
        // The tests run in a UTF-8 locale: that is the system code page here.
        QTest::newRow("no declaration: system code page")
            << QByteArray("Caf\xC3\xA9") << QStringLiteral(u"Caf\u00E9");
        // An encoding name bytesToText does not know falls back to the system code page, UTF-8
        // here. The two bytes after the declaration therefore become one é.
        QTest::newRow("unknown encoding name: system code page")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-none\"?>\xC3\xA9")
            << QStringLiteral(u"<?xml version=\"1.0\" encoding=\"x-none\"?>\u00E9");
        // Text stops at the first NUL byte, with or without a declaration: "A\0B" gives "A", and
        // "x\0y" after a declaration gives "x".
        QTest::newRow("cut at the first NUL") << QByteArray("A\0B", 3) << QStringLiteral("A");
        QTest::newRow("NUL after a declaration")
            << (cp + QByteArray("x\0y", 3)) << QString(QString::fromLatin1(cp) + QLatin1Char('x'));
        QTest::newRow("empty") << QByteArray() << QString();
        // Single-byte text that claims to be UTF-16: the claim is wrong.
        const QByteArray wide = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
        // A UTF-16 claim over single-byte text is ignored, and the bytes are read as the system
        // code page. "Caf\xC3\xA9" still gives "Café", and the declaration itself comes through
        // unchanged.
        QTest::newRow("UTF-16 declared, 8-bit bytes")
            << QByteArray(wide + "<title>Caf\xC3\xA9</title>") << QString(wide + u"<title>Caf\u00E9</title>");
        const QByteArray wideLe = "<?xml version='1.0' encoding='utf-16le'?>";
        QTest::newRow("UTF-16LE declared, 8-bit bytes")
            << QByteArray(wideLe + "<a>") << QString(wideLe + "<a>");
    }
    void decodedBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // Because each row's expected value includes the declaration, this compares the whole
        // decoded text, not just the body.
        QCOMPARE(bytesToText(bytes), expected);
    }

    void realWeeks_data() { test::addRealWeekRows(); }
    // Every saved real week must give its row's event count and aligned columns. Each event also
    // needs a non-empty title, a three-letter country ("ALL" counts, as fieldsOfOneWeek shows),
    // one of four impact words, and a date-time such as "06-26-2022 10:15am", which the pattern
    // accepts.
    void realWeeks()
    {
        QFETCH(QString, file);
        QFETCH(int, events);
        const EventTable t = parse(bytesToText(test::readTestData(file)));
        QCOMPARE(t.count(), events);
        verifyAligned(t);
        // Any other impact word fails here. That includes "Unknown", which
        // missingFieldsNeverShiftColumns shows the parser can produce, so real weeks must never
        // trigger it.
        static const QStringList impacts = {"High", "Medium", "Low", "Holiday"};
        for (int e = 0; e < t.count(); ++e) {
            QVERIFY2(!t.titles[e].isEmpty(), qPrintable(QString::number(e)));
            QVERIFY2(t.countries[e].size() == 3, qPrintable(t.countries[e]));
            QVERIFY2(impacts.contains(t.impacts[e]), qPrintable(t.impacts[e]));
            QVERIFY2(t.feedDateTimes[e].contains(
                         QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d{1,2}:\\d\\d[ap]m$"))),
                     qPrintable(t.feedDateTimes[e]));
        }
    }

    // Every column of every real week, to the character, as the parser gave
    // it before events were cut at their own elements: a feed in the usual
    // order must keep giving exactly this table.
    void realWeeksUnchanged_data()
    {
        // Each row names a saved week and the first 32 hex digits of the SHA-256 computed over its
        // table by realWeeksUnchanged.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("2022-06-26") << QStringLiteral("ff-week-2022-06-26.xml")
                                    << QByteArray("596efe7c6ba437848a4e8e99ba29f417");
        QTest::newRow("2023-10-22") << QStringLiteral("ff-week-2023-10-22.xml")
                                    << QByteArray("772f5114cd0f5c292617c2850498d3a4");
        QTest::newRow("2023-12-10") << QStringLiteral("ff-week-2023-12-10.xml")
                                    << QByteArray("dabf028aeede54745f83aec1b1a8d59c");
        QTest::newRow("2024-08-18") << QStringLiteral("ff-week-2024-08-18.xml")
                                    << QByteArray("c6abc474d6d3a13b9656fbdf09f6729e");
        QTest::newRow("2025-06-08") << QStringLiteral("ff-week-2025-06-08.xml")
                                    << QByteArray("8bc9822ab5e82bdfa093e29eb969f0f2");
        QTest::newRow("2026-02-08") << QStringLiteral("ff-week-2026-02-08.xml")
                                    << QByteArray("d74ea7cbe169b42895d553b915296056");
    }
    void realWeeksUnchanged()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, digest);
        const EventTable t = parse(bytesToText(test::readTestData(file)));
        // Hashes the five columns in a fixed order. A 0x1F byte follows every entry and a 0x1E
        // byte ends every column, so text moving between neighbouring entries changes the digest:
        // entries "ab","" hash differently from "a","b".
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QStringList *column :
             {&t.titles, &t.records, &t.feedDateTimes, &t.countries, &t.impacts}) {
            for (const QString &entry : *column)
                hash.addData((entry + QChar(0x1F)).toUtf8());
            hash.addData(QByteArrayView("\x1E"));
        }
        // Only the first 32 of the 64 hex characters are compared, matching how the data rows
        // store the digests.
        QCOMPARE(hash.result().toHex().left(32), digest);
    }

    void fieldsOfOneWeek()
    {
        // Titles are stored with "&" doubled and undone by displayText. recordField returns an
        // empty string for a field the record lacks, which is what "url" gives in this week.
        const EventTable t = parse(bytesToText(test::readTestData(QStringLiteral("ff-week-2022-06-26.xml"))));
        QCOMPARE(t.titles.first(), QStringLiteral("G7 Meetings"));
        QCOMPARE(t.countries.first(), QStringLiteral("ALL"));
        QCOMPARE(t.feedDateTimes.first(), QStringLiteral("06-26-2022 10:15am"));
        QCOMPARE(t.impacts.first(), QStringLiteral("Low"));
        QCOMPARE(t.titles[3], QStringLiteral("Core Durable Goods Orders : Month Over Month"));
        QCOMPARE(recordField(t.records[3], u"forecast"), QStringLiteral("0.4%"));
        QCOMPARE(recordField(t.records[3], u"previous"), QStringLiteral("0.3%"));
        QCOMPARE(recordField(t.records[3], u"url"), QString());
        // The lookup has to use the doubled form. Requiring sp > 0 also shows the event is not the
        // first one.
        const int sp = t.titles.indexOf(QStringLiteral("S&&P/CS Composite-20 HPI : Year Over Year"));
        QVERIFY(sp > 0);
        QCOMPARE(displayText(t.titles[sp]), QStringLiteral("S&P/CS Composite-20 HPI : Year Over Year"));
        // Records get the same normalising as titles, so this week's value must appear with " @ "
        // rather than the character it replaces (see characterReferences).
        QVERIFY(t.records.join(QString()).contains(QStringLiteral("3.10 @ 1.6")));

        const EventTable withUrls =
            parse(bytesToText(test::readTestData(QStringLiteral("ff-week-2024-08-18.xml"))));
        // This later week carries URLs, so url comes through in full while its first event's
        // forecast is empty.
        QCOMPARE(recordField(withUrls.records.first(), u"url"),
                 QStringLiteral("https://www.forexfactory.com/calendar/852-nz-businessnz-services-index"));
        QCOMPARE(recordField(withUrls.records.first(), u"forecast"), QString());
    }

    // A record that lacks a field gives that event an empty entry; no later
    // event's entry moves up into its place.
    void missingFieldsNeverShiftColumns()
    {
        // The events are, in order: complete; no country with an empty "<impact/>"; a title that
        // never closes before country; no date, time or closing tag; complete again. The expected
        // columns keep every gap at its own index. Note that "<impact/>" gives "" but the fourth
        // event's "<impact />" gives "Unknown".
        const QString feed =
            eventXml("First", "USD", "01-05-2025", "8:30am", "High") +
            QStringLiteral("<event><title>No country</title><date><![CDATA[01-06-2025]]></date>"
                           "<time><![CDATA[9:00am]]></time><impact/></event>\n") +
            QStringLiteral("<event><title>Unclosed title<country>JPY</country><date>01-07-2025</date>"
                           "<time>1:00pm</time><impact>Low</impact></event>\n") +
            QStringLiteral("<event><title>No date</title><country>GBP</country><impact />") +
            eventXml("Last", "EUR", "01-08-2025", "2:00pm", "Medium");
        const EventTable t = parse(feed);
        verifyAligned(t);
        QCOMPARE(t.titles, (QStringList{"First", "No country", "", "No date", "Last"}));
        QCOMPARE(t.countries, (QStringList{"USD", "", "JPY", "GBP", "EUR"}));
        QCOMPARE(t.impacts, (QStringList{"High", "", "Low", "Unknown", "Medium"}));
        QCOMPARE(t.feedDateTimes, (QStringList{"01-05-2025 8:30am", "01-06-2025 9:00am", "01-07-2025 1:00pm",
                                               "", "01-08-2025 2:00pm"}));
    }

    void edgeCases()
    {
        // Text before the first title is ignored; identical events stay two.
        const QString twice = eventXml("Same", "CAD", "01-05-2025", "8:30am", "Low");
        // Text before the first event is skipped, and two identical events stay two rows; nothing
        // removes duplicates.
        EventTable t = parse(QStringLiteral("<?xml version='1.0'?>junk") + twice + twice);
        QCOMPARE(t.titles, (QStringList{"Same", "Same"}));
        // Several blanks between date and time are kept.
        t = parse(
            QStringLiteral("<event><title>A</title><date>01-05-2025</date>   <time>8:30am</time></event>"));
        // The blanks between the elements are kept, plus the joining space. Three spaces in the
        // text become four in the date-time: "01-05-2025", four spaces, "8:30am".
        QCOMPARE(t.feedDateTimes, QStringList{"01-05-2025    8:30am"});
        // Time words stay as the feed writes them.
        t = parse(eventXml("Bank Holiday", "JPY", "01-06-2025", "All Day", "Holiday") +
                  eventXml("Talks", "ALL", "01-06-2025", "Tentative", "Low") +
                  eventXml("Blank", "USD", "01-07-2025", "", "Low"));
        // An empty time still gets the joining space, leaving "01-07-2025 ".
        QCOMPARE(t.feedDateTimes, (QStringList{"01-06-2025 All Day", "01-06-2025 Tentative", "01-07-2025 "}));
        // Nothing to parse.
        QStringList status;
        // t still holds three events from the previous parse. This check therefore also shows that
        // parseFeed empties the table it is given, including converted. Even with no text, the
        // callback gets two status messages.
        QString empty;
        parseFeed(empty, t, [&](const QString &s) { status << s; });
        QCOMPARE(t.count(), 0);
        QVERIFY(t.records.isEmpty() && t.countries.isEmpty() && t.converted.isEmpty());
        QCOMPARE(status.size(), 2);
    }

    // Only a weekly calendar has events: an error page with a title of its
    // own is not one.
    void notACalendar_data()
    {
        // Text counts as a calendar if it has a weeklyevents element or an event element outside
        // CDATA; "events" is not "event". Inside a calendar, a title with no event around it still
        // makes one event. With attributes, "<event id=...>" is an event, while an empty
        // "<event/>" adds none.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<int>("events");
        QTest::newRow("request denied")
            << "<html><head><title>Request Denied</title></head><body>Request Denied</body></html>" << false
            << 0;
        QTest::newRow("title only") << "<title>A</title><country>USD</country>" << false << 0;
        QTest::newRow("events is another name") << "<events><title>A</title></events>" << false << 0;
        QTest::newRow("event only inside CDATA")
            << "<p><![CDATA[<event>]]><title>A</title></p>" << false << 0;
        QTest::newRow("empty calendar") << "<?xml version=\"1.0\"?>\n<weeklyevents>\n</weeklyevents>\n"
                                        << true << 0;
        QTest::newRow("calendar, title without event")
            << "<weeklyevents><title>A</title><country>USD</country></weeklyevents>" << true << 1;
        QTest::newRow("events without the calendar")
            << eventXml("A", "USD", "01-05-2025", "8:30am", "Low") << true << 1;
        QTest::newRow("event with attributes")
            << "<weeklyevents><event id=\"7\"><title>A</title></event><event/></weeklyevents>" << true << 1;
    }
    // parseFeed's result must agree with isWeeklyCalendar. The two status messages arrive whether
    // or not the text is a calendar, and the columns stay aligned even when no events are found.
    void notACalendar()
    {
        QFETCH(QString, text);
        QFETCH(bool, calendar);
        QFETCH(int, events);
        QCOMPARE(isWeeklyCalendar(text), calendar);
        QString feed = text;
        EventTable t;
        QStringList status;
        QCOMPARE(parseFeed(feed, t, [&](const QString &s) { status << s; }), calendar);
        QCOMPARE(t.count(), events);
        verifyAligned(t);
        QCOMPARE(status.size(), 2);
    }

    // Each event element is one event, whatever the order of its fields.
    void fieldOrderDoesNotMatter()
    {
        // In the reversed form every field comes before its usual neighbours, time ahead of date.
        // The date-time must still read date first, then time.
        const QString usual = QStringLiteral(
            "<event><title>CPI m/m</title><country>USD</country><date>01-05-2025</date>\n<time>8:30am</time>"
            "<impact>High</impact><forecast>0.3%</forecast><previous>0.2%</previous><url>https://x.example/"
            "cpi</url></event>");
        const QString reversed = QStringLiteral(
            "<event><url>https://x.example/cpi</url><previous>0.2%</previous><forecast>0.3%</forecast>"
            "<impact>High</impact><time>8:30am</time>\n<date>01-05-2025</date><country>USD</"
            "country><title>CPI m/m</title></event>");
        const QString before = eventXml("Before", "EUR", "01-04-2025", "9:00am", "Low");
        const QString after = eventXml("After", "JPY", "01-06-2025", "1:00pm", "Medium");
        const EventTable expected = parse(QStringLiteral("<weeklyevents>") + before + usual + after +
                                          QStringLiteral("</weeklyevents>"));
        const EventTable t = parse(QStringLiteral("<weeklyevents>") + before + reversed + after +
                                   QStringLiteral("</weeklyevents>"));
        verifyAligned(t);
        // The title is normalised on the way in: "CPI m/m" is stored as "CPI : Month Over Month".
        QCOMPARE(t.titles, (QStringList{"Before", "CPI : Month Over Month", "After"}));
        QCOMPARE(t.titles, expected.titles);
        QCOMPARE(t.countries, expected.countries);
        QCOMPARE(t.impacts, expected.impacts);
        QCOMPARE(t.feedDateTimes, expected.feedDateTimes);
        QCOMPARE(t.feedDateTimes[1], QStringLiteral("01-05-2025 8:30am"));
        for (const char16_t *field : {u"forecast", u"previous", u"url"})
            QCOMPARE(recordField(t.records[1], field), recordField(expected.records[1], field));
        QCOMPARE(recordField(t.records[1], u"url"), QStringLiteral("https://x.example/cpi"));
        // The record starts at the title's text even here, where url, previous and forecast came
        // before the title. recordField still finds each of them.
        QVERIFY(t.records[1].startsWith(QStringLiteral("CPI : Month Over Month</title>")));
        // The neighbours keep their own fields.
        QCOMPARE(t.records[0], expected.records[0]);
        QCOMPARE(t.records[2], expected.records[2]);
    }

    // A time that holds or overlaps the date is left where it stands (found
    // by fuzzing: moving it cut a slice of negative length).
    void nestedTimeAndDateStay()
    {
        // The first time element wraps the whole date; the second overlaps it, closing inside the
        // date. Both events must keep their own title and country, and the columns must stay
        // aligned.
        const EventTable t = parse(QStringLiteral(
            "<weeklyevents><event><title>A</title><country>USD</country><time>8:30am<date>01-05-2025</date>"
            "</time><impact>High</impact></event><event><title>B</title><country>EUR</country><time>9:00am"
            "<date>01-06-2025</time></date><impact>Low</impact></event></weeklyevents>"));
        verifyAligned(t);
        QCOMPARE(t.titles, (QStringList{"A", "B"}));
        QCOMPARE(t.countries, (QStringList{"USD", "EUR"}));
    }

    // Outside CDATA the references are decoded before the ampersands are
    // doubled; inside CDATA the text stays as the feed wrote it.
    void characterReferences_data()
    {
        // Rows show the stored title for each input. Outside CDATA, references are decoded once,
        // so "&amp;lt;" becomes "&lt;" and then "&&lt;". Only the listed named references and
        // well-formed numeric ones with a lowercase x and a semicolon are decoded. Zero, a
        // surrogate and anything above U+10FFFF are left as written, with the ampersand doubled.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("stored");
        QTest::newRow("amp") << "S&amp;P/CS Composite-20 HPI"
                             << "S&&P/CS Composite-20 HPI";
        QTest::newRow("all five") << "&lt;&gt;&quot;&apos;&amp;"
                                  << "<>\"'&&";
        QTest::newRow("decimal and hex")
            << "&#8364;5 &#x20AC;6 &#X20AC;" << QStringLiteral("\u20AC5 \u20AC6 &&#X20AC;");
        QTest::newRow("beyond the BMP") << "&#x1F4C8;" << QStringLiteral("\U0001F4C8");
        QTest::newRow("decoded once") << "&amp;lt;"
                                      << "&&lt;";
        // Decoding happens before normalising. "&#124;" becomes "|", which then turns into " @ ",
        // and "m&#47;m" becomes "m/m" and then ": Month Over Month".
        QTest::newRow("decoded then normalised") << "A&#124;B &#38; C m&#47;m"
                                                 << "A @ B && C : Month Over Month";
        QTest::newRow("not references") << "&nbsp; &#0; &#xD800; &#12 &#; &#x110000; &"
                                        << "&&nbsp; &&#0; &&#xD800; &&#12 &&#; &&#x110000; &&";
        QTest::newRow("CDATA unchanged") << "<![CDATA[S&amp;P &lt;]]> &amp;"
                                         << "S&&amp;P &&lt; &&";
    }
    void characterReferences()
    {
        QFETCH(QString, title);
        QFETCH(QString, stored);
        // The country goes through the same decoding and doubling. The forecast in the record
        // reads back through recordField as "<0.5%", with no doubled characters.
        const EventTable t = parse(
            QStringLiteral("<weeklyevents><event><title>") + title +
            QStringLiteral("</title><country>U&amp;S</country><date>01-05-2025</date><time>8:30am</time>"
                           "<impact>Low</impact><forecast>&lt;0.5%</forecast></event></weeklyevents>"));
        QCOMPARE(t.titles, QStringList{stored});
        QCOMPARE(t.countries, QStringList{"U&&S"});
        QCOMPARE(recordField(t.records[0], u"forecast"), QStringLiteral("<0.5%"));
    }

    // The parser walks each event once; the plain form searches every tag on
    // its own and normalises step by step. Both must give the same table,
    // however odd the text.
    void matchesPlainForm_data()
    {
        // Every row is text that both parsers must turn into the same table. The rows include tags
        // hidden in CDATA, CDATA that never closes, references that decode to "<" without becoming
        // a tag, events cut off by the next one, and texts that are not calendars.
        QTest::addColumn<QString>("text");
        const QString usual = eventXml("CPI m/m", "USD", "01-05-2025", "8:30pm", "High");
        QTest::newRow("usual") << "<weeklyevents>\r\n\t" + usual + usual + "</weeklyevents>";
        QTest::newRow("tags inside CDATA")
            << "<weeklyevents><event><title>a<![CDATA[</title><time>]]>b</title><country><![CDATA[<country>X"
               "</country>]]>USD</country><date>01-05-2025</date><time>8:30<![CDATA[am]]></time></event>";
        QTest::newRow("CDATA across events")
            << "<event><title>A</title><![CDATA[</event><event>]]></event><event><title>B</title></event>";
        QTest::newRow("unclosed CDATA")
            << "<weeklyevents><event><title>A</title><![CDATA[<date>1</date></event>"
               "<event><title>B</title></event>";
        QTest::newRow("unclosed CDATA after the calendar")
            << "<weeklyevents><event><title>A</title></weeklyevents><time>9:00am</time><![CDATA[";
        QTest::newRow("references")
            << "<weeklyevents><event><title>S&amp;P &#124; &#x7C;&#X7C; &#12 &#0; m&#47;m"
               "</title><forecast>&lt;1<![CDATA[&amp;]]></forecast></event>";
        // Decoded "&lt;/title>" is title text, not an end tag, so the title runs on to the real
        // "</title>".
        QTest::newRow("reference makes a tag")
            << "<weeklyevents><event><title>x &lt;/title> y</title><date>&#60;date>01-05-2025</date></event>";
        QTest::newRow("unclosed events")
            << "<weeklyevents><event><title>A</title><date>01-05-2025</date><event><title>B</title>"
               "</weeklyevents><title>C</title>";
        QTest::newRow("start tag never closed")
            << "<weeklyevents><event><title>A</title></event><event title='x";
        QTest::newRow("start tag never closed, end tag after")
            << "<weeklyevents><event><title>A</title><event </event><title>B</title>";
        QTest::newRow("other names and empty events")
            << "<weeklyevents><events><title>X</title></events><event/><event id=\"1\"><title>A</title>"
               "</event><event\t><title>B</title></event><eventful>";
        QTest::newRow("fields out of order")
            << "<event><impact>Low</impact><time>9:00am</time><date>01-06-2025</date><title>T y/y</title>"
               "<country>JPY</country></event>";
        QTest::newRow("time inside or across the date")
            << "<event><title>A</title><time>1<date>01-05-2025</date>am</time></event>"
               "<event><title>B</title><time>9:00am<date>01-06-2025</time></date></event>"
               "<event><date>01-07-2025</date><title>C</title><time>2:00pm</time></event>";
        QTest::newRow("missing and unclosed fields")
            << "<event><title>A</title><date>01-05-2025</event><event><title>B<country>USD</country></event>"
               "<event><country>EUR</country></event><event></event><event><title></title><impact /></event>";
        QTest::newRow("text before the title")
            << "<event>lead \v<date>01-05-2025</date><title>A</title><time>8:30am</time></event>"
               "<event>\r\n\v\t<title>B</title>\r\n</event>";
        QTest::newRow("junk between events")
            << "<weeklyevents><event><title>A</title></event><title>Z</title><time>1:00am</time>"
               "<event><title>B</title></event>z</weeklyevents>";
        QTest::newRow("normaliser joins")
            << "<event><title>p<![CDATA[]]>m<i> 1<time>0-y Bond</title><previous>a\r<event>\nm<i>|</previous>"
               "</event><event><title>]]<![CDATA[>x</title><url><![CD]]>ATA[</url></event>";
        QTest::newRow("join across the title")
            << "<event>m<i><title>x p</title></event><event>m/m<title> </title></event>";
        QTest::newRow("non-ASCII") << QStringLiteral(
            "<event><title>Caf\u00E9 \u20AC \U0001F4C8 \u65E5</title>"
            "<country>\u00C9UR</country></event>");
        QTest::newRow("titles without events")
            << "<weeklyevents><title>A "
               "m/m</title><country>USD</country><title>B<date>x</date></weeklyevents>";
        QTest::newRow("no calendar") << "<html><title>Request Denied</title></html>";
        QTest::newRow("empty") << "";

        // And a sweep of texts cut from the same pieces at random (a fixed
        // seed, so a failure repeats).
        static const char16_t *const pieces[] = {u"<weeklyevents>",
                                                 u"</weeklyevents>",
                                                 u"<event>",
                                                 u"</event>",
                                                 u"<event id='2'>",
                                                 u"<event/>",
                                                 u"<title>",
                                                 u"</title>",
                                                 u"<country>",
                                                 u"</country>",
                                                 u"<date>",
                                                 u"</date>",
                                                 u"<time>",
                                                 u"</time>",
                                                 u"<impact>",
                                                 u"</impact>",
                                                 u"<impact />",
                                                 u"<forecast/>",
                                                 u"<![CDATA[",
                                                 u"]]>",
                                                 u"&amp;",
                                                 u"&#124;",
                                                 u"&lt;",
                                                 u"&",
                                                 u"10-y Bond",
                                                 u" m/m",
                                                 u"pm<i>",
                                                 u"am",
                                                 u"|",
                                                 u"\r\n",
                                                 u"\t",
                                                 u"\v",
                                                 u" ",
                                                 u"USD",
                                                 u"01-05-2025",
                                                 u"8:30am",
                                                 u"All Day",
                                                 u"x",
                                                 u"\u20AC",
                                                 u"<",
                                                 u">",
                                                 u"/"};
        // The fixed seed gives the same 300 rows on every run, each built from 1 to 59 pieces
        // chosen uniformly. A failing row keeps its name "random N" between runs.
        QRandomGenerator random(20);
        for (int row = 0; row < 300; ++row) {
            QString text;
            const int count = int(random.bounded(1, 60));
            for (int k = 0; k < count; ++k)
                text += QStringView(pieces[random.bounded(int(std::size(pieces)))]);
            QTest::addRow("random %d", row) << text;
        }
    }
    void matchesPlainForm()
    {
        QFETCH(QString, text);
        EventTable expected;
        // The reference parser supplies both the expected calendar result and the expected table.
        // Each column is compared on its own so a mismatch names the column.
        const bool calendar = test::referenceParse(text, expected);
        EventTable t;
        QCOMPARE(parseFeed(text, t), calendar);
        QCOMPARE(t.titles, expected.titles);
        QCOMPARE(t.records, expected.records);
        QCOMPARE(t.feedDateTimes, expected.feedDateTimes);
        QCOMPARE(t.countries, expected.countries);
        QCOMPARE(t.impacts, expected.impacts);
    }

    // Windows-1252 is widened as Latin-1 and then mended; every byte must
    // still come out as the code page has it, wherever it stands.
    void windows1252AsThePlainForm()
    {
        // After the declaration comes every byte from 1 to 255 once; 0 is left out because a NUL
        // cuts the text. Then each of bytes 0x80, 0x83, ... 0x9E follows a run of b%17 'a's, so
        // the bytes land at shifting offsets. For example, 0x80 (128) follows 128%17 = 9 'a's.
        QByteArray bytes = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>";
        const qsizetype head = bytes.size();
        for (int b = 1; b < 256; ++b)
            bytes += char(b);
        for (int b = 0x80; b < 0xA0; b += 3)
            bytes += QByteArray(b % 17, 'a') + char(b);
        // Only the part after the declaration is compared with the reference decoder.
        QCOMPARE(bytesToText(bytes).sliced(head), test::reference::decodeWindows1252(bytes.sliced(head)));
    }

    void displayTextUndoesTheDoubling()
    {
        // displayText halves every "&&" pair: "A&&&&B" gives "A&&", and text with no ampersands
        // comes back unchanged.
        QCOMPARE(displayText(QStringLiteral("S&&P 500")), QStringLiteral("S&P 500"));
        QCOMPARE(displayText(QStringLiteral("A&&&&B")), QStringLiteral("A&&B"));
        QCOMPARE(displayText(QStringLiteral("plain")), QStringLiteral("plain"));
    }

    // A hundred thousand closed events must give the same number of aligned rows. Reserving first
    // keeps the test's own string building from growing the buffer over and over.
    void hundredThousandEvents()
    {
        QString feed;
        const QString one = eventXml("Event", "USD", "01-05-2025", "8:30am", "Low");
        feed.reserve(one.size() * 100000);
        for (int i = 0; i < 100000; ++i)
            feed += one;
        const EventTable t = parse(feed);
        QCOMPARE(t.count(), 100000);
        verifyAligned(t);
        QCOMPARE(t.countries.last(), QStringLiteral("USD"));

        // Events that never close are each cut where the next begins, in one
        // pass rather than one scan of the rest of the text per event.
        QString unclosed = QStringLiteral("<weeklyevents>");
        for (int i = 0; i < 100000; ++i)
            unclosed += QStringLiteral("<event><title>E</title><country>JPY</country>");
        // The last unclosed event runs to the end of the text and is still kept, which the final
        // country "JPY" confirms.
        const EventTable open = parse(unclosed);
        QCOMPARE(open.count(), 100000);
        QCOMPARE(open.countries.last(), QStringLiteral("JPY"));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestFeedParser)
#include "tst_feedparser.moc"
