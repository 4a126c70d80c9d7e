/*
 * Checks the feed normalizer in three ways. Each table row runs through both the step-by-step
 * reference and the one-pass form, and both must give the expected text. The stored real weeks
 * must give the same text from the one-pass, step-by-step and reference forms. LF, CRLF and CR
 * line ends must all give one identical line, and normalizeFeed must report its two status texts
 * in order.
 */
#include "calendar/feed/feedparser.h"
#include "calendar/feed/normalizer.h"
#include "calendar/feed/realweeks.h"
#include "calendar/feed/referencenormalizer.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tidemark;

class TestNormalizer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void steps_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // The XML declaration is removed only in its double-quoted windows-1252 form; the next two
        // rows show that a single-quoted one, or one with another encoding, is left as it is.
        QTest::newRow("declaration removed")
            << "<?xml version=\"1.0\" encoding=\"windows-1252\"?><title>A</title>"
            << "<title>A</title>";
        QTest::newRow("single-quoted declaration stays")
            << "<?xml version='1.0' encoding='windows-1252'?><title>A</title>"
            << "<?xml version='1.0' encoding='windows-1252'?><title>A</title>";
        QTest::newRow("other encoding stays") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                              << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        QTest::newRow("frame removed") << "<weeklyevents><event><title>A</title></event></weeklyevents>"
                                       << "<title>A</title>";
        // The CDATA wrappers and the control characters go, and </date><time> becomes one blank,
        // so date and time end up in one field closed by </time>.
        QTest::newRow("date and time joined")
            << "<date><![CDATA[01-05-2025]]></date>\r\n\t\t<time><![CDATA[8:30am]]></time>"
            << "<date>01-05-2025 8:30am</time>";
        // Only the form with a blank before the slash becomes Unknown; the next row shows
        // "<impact/>" left alone.
        QTest::newRow("empty impact") << "<impact />"
                                      << "<impact>Unknown</impact>";
        QTest::newRow("empty impact without blank stays") << "<impact/>"
                                                          << "<impact/>";
        QTest::newRow("empty forecast and previous, both forms")
            << "<forecast /><previous /><forecast/><previous/>x"
            << "x";
        // The expected text holds two blanks before "10", as this step produces them.
        QTest::newRow("bond") << "German 10-y Bond Auction"
                              << "German  10 Year Bond Auction";
        // Each & is doubled exactly once, including the one in &amp;, so doubled text is not
        // doubled again.
        QTest::newRow("ampersand doubled once") << "S&P 500 &amp;"
                                                << "S&&P 500 &&amp;";
        QTest::newRow("abbreviations after a blank")
            << "GDP m/m, GDP q/q, GDP y/y"
            << "GDP : Month Over Month, GDP : Quarter Over Quarter, GDP : Year Over Year";
        // Abbreviations are replaced only in lower case and only after a blank, so one at the
        // start of the text stays.
        QTest::newRow("capitals and line start untouched") << "m/m GDP Q/Q"
                                                           << "m/m GDP Q/Q";
        QTest::newRow("vertical bar") << "3.10|1.6"
                                      << "3.10 @ 1.6";
        QTest::newRow("italic suffixes") << "2pm<i> 9am<i>"
                                         << "2 PM<i> 9 AM<i>";
        QTest::newRow("control characters") << "a\vb\tc\rd\ne\r\nf"
                                            << "abcdef";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("non-Latin text passes") << "Zinssatz \u20AC \u65E5\u672C"
                                               << "Zinssatz \u20AC \u65E5\u672C";
        // Removals that join their neighbours into a later step's text: the
        // later step sees the joined text, as it does step after step.
        QTest::newRow("removal joins a later step") << "p<event>m<i>"
                                                    << " PM<i>";
        QTest::newRow("time blank joins an abbreviation") << "<time>m/m"
                                                          << " : Month Over Month";
        // Dropping "<![CDATA[" joins "]]" and ">" into "]]>", which is then removed as well,
        // leaving nothing.
        QTest::newRow("removal joins a later step's tag") << "]]<![CDATA[>"
                                                          << "";
        // Dropping "]]>" forms "<![CDATA[" only after the step that removes that tag has run, so
        // it stays.
        QTest::newRow("removal joins an earlier step's tag") << "<![CD]]>ATA["
                                                             << "<![CDATA[";
        // The CR and the LF are each removed even when a tag stands between them.
        QTest::newRow("line end split by a tag") << "a\r<event>\nb"
                                                 << "ab";
    }
    void steps()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // Both forms must match the same expectation, so the table pins the reference as well as
        // the one-pass code.
        QCOMPARE(test::referenceNormalize(input), expected);
        QCOMPARE(normalizeOnePass(input), expected);
    }

    void lineEndsGiveOneLine()
    {
        const QString lf = QString::fromLatin1(test::readTestData(QStringLiteral("ff-week-2022-06-26.xml")));
        // The same week with CRLF and with CR line ends; each must normalize to the LF result.
        QString crlf = lf;
        crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        QString cr = lf;
        cr.replace(QLatin1Char('\n'), QLatin1Char('\r'));
        const QString expected = normalizeOnePass(lf);
        // Confirms the LF result really is one line before it serves as the expectation.
        QVERIFY(!expected.contains(QLatin1Char('\n')));
        QCOMPARE(normalizeOnePass(crlf), expected);
        QCOMPARE(normalizeOnePass(cr), expected);
    }

    void realWeeksMatchTheStepByStepForm()
    {
        const QStringList weeks =
            QDir(QStringLiteral(TIDEMARK_TEST_DATA_DIR)).entryList({QStringLiteral("ff-week-*.xml")});
        // A fixed count makes a missing or extra week file fail the test instead of silently
        // changing how many weeks the loop checks.
        QCOMPARE(weeks.size(), 6);
        for (const QString &week : weeks) {
            const QString text = bytesToText(test::readTestData(week));
            QCOMPARE(normalizeOnePass(text), test::referenceNormalize(text));
            QCOMPARE(normalizeStepByStep(text), test::referenceNormalize(text));
        }
    }

    void statusTextsInOrder()
    {
        QStringList reported;
        QString text;
        // Empty text still goes through normalizeFeed; the lambda collects each status text in the
        // order it is reported.
        normalizeFeed(text, [&](const QString &s) { reported << s; });
        QCOMPARE(reported, (QStringList{QStringLiteral("Please wait,Download and processing data file"),
                                        QStringLiteral("Processing feed data completed.")}));
        QVERIFY(text.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNormalizer)
#include "tst_normalizer.moc"
