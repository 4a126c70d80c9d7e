#include "calendar/feed/feedparser.h"
#include "calendar/feed/realweeks.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace tidemark;

namespace {

EventTable parse(const QString &text)
{
    QString feed = text;
    EventTable table;
    ParseFeed(feed, table);
    return table;
}

void verifyAligned(const EventTable &t)
{
    QCOMPARE(t.records.size(), t.count());
    QCOMPARE(t.feedDateTimes.size(), t.count());
    QCOMPARE(t.countries.size(), t.count());
    QCOMPARE(t.impacts.size(), t.count());
}

QString eventXml(const QString &title, const QString &country, const QString &date, const QString &time,
              const QString &impact)
{
    return QStringLiteral("<event><title>") + title + QStringLiteral("</title><country>") + country
        + QStringLiteral("</country><date><![CDATA[") + date + QStringLiteral("]]></date><time><![CDATA[") + time
        + QStringLiteral("]]></time><impact><![CDATA[") + impact + QStringLiteral("]]></impact></event>\n");
}

} // namespace

class TestFeedParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bytesToText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        const QByteArray cp = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>";
        QTest::newRow("windows-1252") << QByteArray(cp + "Caf\xE9 \x80 \x93x\x94") << QString(cp + u"Caf\u00E9 \u20AC \u201Cx\u201D");
        const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        QTest::newRow("UTF-8 declared") << QByteArray(utf8 + "Caf\xC3\xA9") << QString(utf8 + u"Caf\u00E9");
        const QByteArray quoted = "<?xml version='1.0' encoding='utf-8'?>";
        QTest::newRow("single quotes, lower case") << QByteArray(quoted + "\xC3\xA9") << QString(quoted + u"\u00E9");
        const QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
        QTest::newRow("ISO-8859-1") << QByteArray(latin1 + "\xE9\x80") << QString(latin1 + u"\u00E9\u0080");
        // The tests run in a UTF-8 locale: that is the system code page here.
        QTest::newRow("no declaration: system code page") << QByteArray("Caf\xC3\xA9") << QStringLiteral(u"Caf\u00E9");
        QTest::newRow("unknown encoding name: system code page")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-none\"?>\xC3\xA9")
            << QStringLiteral(u"<?xml version=\"1.0\" encoding=\"x-none\"?>\u00E9");
        QTest::newRow("cut at the first NUL") << QByteArray("A\0B", 3) << QStringLiteral("A");
        QTest::newRow("NUL after a declaration")
            << (cp + QByteArray("x\0y", 3)) << QString(QString::fromLatin1(cp) + QLatin1Char('x'));
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void bytesToText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(BytesToText(bytes), expected);
    }

    void realWeeks_data()
    {
        test::addRealWeekRows();
    }
    void realWeeks()
    {
        QFETCH(QString, file);
        QFETCH(int, events);
        const EventTable t = parse(BytesToText(test::readTestData(file)));
        QCOMPARE(t.count(), events);
        verifyAligned(t);
        static const QStringList impacts = {"High", "Medium", "Low", "Holiday"};
        for (int e = 0; e < t.count(); ++e) {
            QVERIFY2(!t.titles[e].isEmpty(), qPrintable(QString::number(e)));
            QVERIFY2(t.countries[e].size() == 3, qPrintable(t.countries[e]));
            QVERIFY2(impacts.contains(t.impacts[e]), qPrintable(t.impacts[e]));
            QVERIFY2(t.feedDateTimes[e].contains(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d{1,2}:\\d\\d[ap]m$"))),
                     qPrintable(t.feedDateTimes[e]));
        }
    }

    // Every column of every real week, to the character, as the parser gave
    // it before events were cut at their own elements: a feed in the usual
    // order must keep giving exactly this table.
    void realWeeksUnchanged_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("2022-06-26") << QStringLiteral("ff-week-2022-06-26.xml") << QByteArray("596efe7c6ba437848a4e8e99ba29f417");
        QTest::newRow("2023-10-22") << QStringLiteral("ff-week-2023-10-22.xml") << QByteArray("772f5114cd0f5c292617c2850498d3a4");
        QTest::newRow("2023-12-10") << QStringLiteral("ff-week-2023-12-10.xml") << QByteArray("dabf028aeede54745f83aec1b1a8d59c");
        QTest::newRow("2024-08-18") << QStringLiteral("ff-week-2024-08-18.xml") << QByteArray("c6abc474d6d3a13b9656fbdf09f6729e");
        QTest::newRow("2025-06-08") << QStringLiteral("ff-week-2025-06-08.xml") << QByteArray("8bc9822ab5e82bdfa093e29eb969f0f2");
        QTest::newRow("2026-02-08") << QStringLiteral("ff-week-2026-02-08.xml") << QByteArray("d74ea7cbe169b42895d553b915296056");
    }
    void realWeeksUnchanged()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, digest);
        const EventTable t = parse(BytesToText(test::readTestData(file)));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QStringList *column : {&t.titles, &t.records, &t.feedDateTimes, &t.countries, &t.impacts}) {
            for (const QString &entry : *column)
                hash.addData((entry + QChar(0x1F)).toUtf8());
            hash.addData(QByteArrayView("\x1E"));
        }
        QCOMPARE(hash.result().toHex().left(32), digest);
    }

    void fieldsOfOneWeek()
    {
        const EventTable t = parse(BytesToText(test::readTestData(QStringLiteral("ff-week-2022-06-26.xml"))));
        QCOMPARE(t.titles.first(), QStringLiteral("G7 Meetings"));
        QCOMPARE(t.countries.first(), QStringLiteral("ALL"));
        QCOMPARE(t.feedDateTimes.first(), QStringLiteral("06-26-2022 10:15am"));
        QCOMPARE(t.impacts.first(), QStringLiteral("Low"));
        QCOMPARE(t.titles[3], QStringLiteral("Core Durable Goods Orders : Month Over Month"));
        QCOMPARE(recordField(t.records[3], u"forecast"), QStringLiteral("0.4%"));
        QCOMPARE(recordField(t.records[3], u"previous"), QStringLiteral("0.3%"));
        QCOMPARE(recordField(t.records[3], u"url"), QString());
        const int sp = t.titles.indexOf(QStringLiteral("S&&P/CS Composite-20 HPI : Year Over Year"));
        QVERIFY(sp > 0);
        QCOMPARE(displayText(t.titles[sp]), QStringLiteral("S&P/CS Composite-20 HPI : Year Over Year"));
        QVERIFY(t.records.join(QString()).contains(QStringLiteral("3.10 @ 1.6")));

        const EventTable withUrls = parse(BytesToText(test::readTestData(QStringLiteral("ff-week-2024-08-18.xml"))));
        QCOMPARE(recordField(withUrls.records.first(), u"url"),
                 QStringLiteral("https://www.forexfactory.com/calendar/852-nz-businessnz-services-index"));
        QCOMPARE(recordField(withUrls.records.first(), u"forecast"), QString());
    }

    // A record that lacks a field gives that event an empty entry; no later
    // event's entry moves up into its place.
    void missingFieldsNeverShiftColumns()
    {
        const QString feed = eventXml("First", "USD", "01-05-2025", "8:30am", "High")
            + QStringLiteral("<event><title>No country</title><date><![CDATA[01-06-2025]]></date>"
                             "<time><![CDATA[9:00am]]></time><impact/></event>\n")
            + QStringLiteral("<event><title>Unclosed title<country>JPY</country><date>01-07-2025</date>"
                             "<time>1:00pm</time><impact>Low</impact></event>\n")
            + QStringLiteral("<event><title>No date</title><country>GBP</country><impact />")
            + eventXml("Last", "EUR", "01-08-2025", "2:00pm", "Medium");
        const EventTable t = parse(feed);
        verifyAligned(t);
        QCOMPARE(t.titles, (QStringList{"First", "No country", "", "No date", "Last"}));
        QCOMPARE(t.countries, (QStringList{"USD", "", "JPY", "GBP", "EUR"}));
        QCOMPARE(t.impacts, (QStringList{"High", "", "Low", "Unknown", "Medium"}));
        QCOMPARE(t.feedDateTimes,
                 (QStringList{"01-05-2025 8:30am", "01-06-2025 9:00am", "01-07-2025 1:00pm", "", "01-08-2025 2:00pm"}));
    }

    void edgeCases()
    {
        // Text before the first title is ignored; identical events stay two.
        const QString twice = eventXml("Same", "CAD", "01-05-2025", "8:30am", "Low");
        EventTable t = parse(QStringLiteral("<?xml version='1.0'?>junk") + twice + twice);
        QCOMPARE(t.titles, (QStringList{"Same", "Same"}));
        // Several blanks between date and time are kept.
        t = parse(QStringLiteral("<title>A</title><date>01-05-2025</date>   <time>8:30am</time>"));
        QCOMPARE(t.feedDateTimes, QStringList{"01-05-2025    8:30am"});
        // Time words stay as the feed writes them.
        t = parse(eventXml("Bank Holiday", "JPY", "01-06-2025", "All Day", "Holiday")
                  + eventXml("Talks", "ALL", "01-06-2025", "Tentative", "Low") + eventXml("Blank", "USD", "01-07-2025", "", "Low"));
        QCOMPARE(t.feedDateTimes, (QStringList{"01-06-2025 All Day", "01-06-2025 Tentative", "01-07-2025 "}));
        // Nothing to parse.
        QStringList status;
        QString empty;
        ParseFeed(empty, t, [&](const QString &s) { status << s; });
        QCOMPARE(t.count(), 0);
        QVERIFY(t.records.isEmpty() && t.countries.isEmpty() && t.converted.isEmpty());
        QCOMPARE(status.size(), 2);
        t = parse(QStringLiteral("<html><body>Request Denied</body></html>"));
        QCOMPARE(t.count(), 0);
    }

    void displayTextUndoesTheDoubling()
    {
        QCOMPARE(displayText(QStringLiteral("S&&P 500")), QStringLiteral("S&P 500"));
        QCOMPARE(displayText(QStringLiteral("A&&&&B")), QStringLiteral("A&&B"));
        QCOMPARE(displayText(QStringLiteral("plain")), QStringLiteral("plain"));
    }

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
    }
};

QTEST_GUILESS_MAIN(TestFeedParser)
#include "tst_feedparser.moc"
