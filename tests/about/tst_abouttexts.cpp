/*
 * Checks the about texts without a window. It covers the line layout of the terms, the paragraphs
 * of the donation text, the memory line for each language and locale, and the build-date,
 * parent-folder and ampersand helpers. It also checks that every link has a valid address on a
 * placeholder host and opens through the desktop.
 */
#include "about/abouttexts.h"
#include "about/links.h"
#include "support/recorders.h"

#include <QTest>

using namespace tidemark;
using namespace tidemark::test;

class TestAboutTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void termsStructure()
    {
        const QString terms = termsText();
        // A trailing newline would make split return a fourteenth, empty line.
        QVERIFY(!terms.endsWith(QLatin1Char('\n')));
        const QStringList lines = terms.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 13);
        const QString rule(61, QLatin1Char('='));
        // Indices 1, 7 and 11 are rules of 61 '=' signs under the three headings, and indices 3, 5
        // and 9 are blank. Every other line carries text and no '='.
        const QList<int> empty = {3, 5, 9};
        for (int i = 0; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            if (i == 1 || i == 7 || i == 11)
                QCOMPARE(line, rule);
            else if (empty.contains(i))
                QVERIFY2(line.isEmpty(), qPrintable(line));
            else
                QVERIFY2(!line.isEmpty() && !line.contains(QLatin1Char('=')), qPrintable(line));
        }
        QCOMPARE(lines.at(0), QStringLiteral("License"));
        QCOMPARE(lines.at(6), QStringLiteral("Disclaimer"));
        QCOMPARE(lines.at(10), QStringLiteral("Feedback"));
        // The feedback sentence names both addresses.
        QVERIFY(lines.at(12).contains(linkText(Link::MailPrimary)));
        QVERIFY(lines.at(12).contains(linkText(Link::MailSecondary)));
    }

    void donationTextParts()
    {
        // Paragraphs are separated by one blank line, so six parts mean five separators.
        const QStringList parts = donationText().split(QStringLiteral("\n\n"));
        QCOMPARE(parts.size(), 6);
        QCOMPARE(parts.first(),
                 QStringLiteral("We are always committed to providing our support by developing some "
                                "great software for users out there."));
        QVERIFY(parts.last().contains(QLatin1String("Tidemark Events developers")));
        QVERIFY(!donationText().endsWith(QLatin1Char('\n')));
    }

    void yearsLine_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        const int en = int(CreditLanguage::English), ms = int(CreditLanguage::Malay);
        // Each row fixes today's date and a locale, so the result does not depend on when or where
        // the test runs.
        QTest::newRow("English")
            << en << QDate(2026, 6, 24) << "en_US"
            << "From past to future. Nostalgia 2003-2010 , Today is : 24/06/2026 ,past 23 years ago.";
        QTest::newRow("Malay")
            << ms << QDate(2026, 6, 24) << "en_US"
            << "Masa lepas dan kini. Kenangan 2003-2010 , Hari ini : 24/06/2026 ,telah 23 tahun "
               "berlalu.";
        // A date in the first year of the range gives 0 years ago, not a negative count.
        QTest::newRow("2003")
            << en << QDate(2003, 1, 5) << "en_US"
            << "From past to future. Nostalgia 2003-2010 , Today is : 05/01/2003 ,past 0 years ago.";
        // Only the date's separators follow the locale; the rest of the sentence stays the same.
        QTest::newRow("locale separator")
            << en << QDate(2026, 6, 24) << "de_DE"
            << "From past to future. Nostalgia 2003-2010 , Today is : 24.06.2026 ,past "
               "23 years ago.";
    }
    void yearsLine()
    {
        QFETCH(int, language);
        QFETCH(QDate, today);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QCOMPARE(memoryLine(CreditLanguage(language), today, QLocale(locale)), expected);
    }

    void buildDateAndFolder()
    {
        // The long date follows the locale, while the bracketed short form is day/month/year.
        QCOMPARE(buildDateText(QLocale(QStringLiteral("en_US"))),
                 QStringLiteral("Wednesday, June 24, 2026 (24/06/2026)"));
        // The parent keeps its trailing slash; a bare name with no folder gives an empty string.
        QCOMPARE(parentFolderOf(QStringLiteral("/opt/My Programs/tidemark-events")),
                 QStringLiteral("/opt/My Programs/"));
        QCOMPARE(parentFolderOf(QStringLiteral("tidemark-events")), QString());
        // A doubled ampersand collapses to one.
        QCOMPARE(shownAmpersands(QStringLiteral("Profit && Loss")), QStringLiteral("Profit & Loss"));
    }

    void linkTable()
    {
        // The recorder catches every open request, so no browser or mail program starts.
        DesktopRecorder desktop;
        const Link links[] = {Link::Website,      Link::Blog,        Link::Encyclopedia, Link::DonatePaypal,
                              Link::DonateCoffee, Link::TeamBlog,    Link::TeamSocial,   Link::TeamVideo,
                              Link::TeamAbout,    Link::MailPrimary, Link::MailSecondary};
        for (const Link link : links) {
            const QUrl url = linkUrl(link);
            QVERIFY2(url.isValid() && !linkText(link).isEmpty(), qPrintable(linkText(link)));
            // The defaults lie where nobody can own them.
            QVERIFY2(linkText(link).contains(QLatin1String(".invalid")), qPrintable(linkText(link)));
            // Each link is opened once, in table order, so the first recorded address is https and
            // the last is mailto.
            QVERIFY(openLink(link));
        }
        QCOMPARE(desktop.opened.size(), 11);
        QCOMPARE(desktop.opened.last().scheme(), QStringLiteral("mailto"));
        QCOMPARE(desktop.opened.first().scheme(), QStringLiteral("https"));
    }
};

QTEST_GUILESS_MAIN(TestAboutTexts)
#include "tst_abouttexts.moc"
