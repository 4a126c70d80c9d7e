/*
 * Drives the credits and donation windows through widgets found by objectName. It reads the shown
 * texts, clicks the language buttons, opens the hidden menu with two mouse gestures, and checks
 * that each link reaches a recording desktop. It also checks that each show function hands back
 * one shared window, which Return, Enter or the exit buttons hide. One test fixes the clock so the
 * date line is predictable, and cleanup clears it after each test.
 */
#include "about/creditswindow.h"
#include "about/donationwindow.h"
#include "about/links.h"
#include "platform/clock.h"
#include "support/recorders.h"
#include "ui/resources.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tidemark;
using namespace tidemark::test;

namespace {

// Collects texts in a fixed order: index 0 is the title, 1 to 3 are the header, date line and
// credit labels, and 4 is the close caption. Each named widget must exist, because the findChild
// results are used without a null check.
QStringList shownTexts(const QWidget &window)
{
    QStringList texts{window.windowTitle()};
    for (const char *name : {"LBL_HEADER", "LBL_MEMORY", "LBL_CREDIT"})
        texts << window.findChild<QLabel *>(QLatin1String(name))->text();
    texts << window.findChild<QPushButton *>(QStringLiteral("CMD_EXIT"))->text();
    return texts;
}

} // namespace

// The credits and the donation window: the two small windows around About.
class TestCreditsWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initResources(); }
    // Runs after every test and passes an invalid QDateTime, so the time fixed by one test does
    // not reach the others.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void languagesRoundTrip()
    {
        // Fixed so that the date line's "today" and the count of years it prints come out the same
        // on every run.
        Clock::setFixed(QDateTime(QDate(2026, 6, 24), QTime(10, 0), Qt::UTC));
        CreditsWindow credits;
        credits.show();
        const QStringList english = shownTexts(credits);
        QCOMPARE(english.at(0), QStringLiteral("Hi.This is old credit about who is..."));
        QCOMPARE(english.at(2),
                 QStringLiteral(
                     "From past to future. Nostalgia 2003-2010 , Today is : 24/06/2026 ,past 23 years ago."));
        QCOMPARE(english.at(4), QStringLiteral("Close"));
        // Two blank-line breaks mean the credit text has exactly three paragraphs.
        QCOMPARE(english.at(3).count(QStringLiteral("\n\n")), 2);

        QTest::mouseClick(credits.findChild<QToolButton *>(QStringLiteral("CMD_MY")), Qt::LeftButton);
        const QStringList malay = shownTexts(credits);
        QCOMPARE(malay.at(0), QStringLiteral("Hai.Ini adalah sebuah kredit lama mengenai..."));
        QCOMPARE(malay.at(4), QStringLiteral("Tutup"));
        // Every text must change with the language, the date line included, so an untranslated
        // text fails here and is printed.
        for (int i = 0; i < english.size(); ++i)
            QVERIFY2(malay.at(i) != english.at(i), qPrintable(malay.at(i)));

        QTest::mouseClick(credits.findChild<QToolButton *>(QStringLiteral("CMD_EN")), Qt::LeftButton);
        // Switching back must restore each of the five texts exactly.
        QCOMPARE(shownTexts(credits), english);
    }

    // A right press on the author button and a middle release on the portrait both open the same
    // menu, C1. The menu is hidden after each gesture so that the second opening is seen on its
    // own.
    void hiddenMenu()
    {
        DesktopRecorder desktop;
        CreditsWindow credits;
        credits.show();
        auto *menu = credits.findChild<QMenu *>(QStringLiteral("C1"));
        QTest::mousePress(credits.findChild<QPushButton *>(QStringLiteral("CMD_AUTHOR")), Qt::RightButton);
        // QTRY_VERIFY polls, because the menu may appear only after the event has been handled.
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        QTest::mouseRelease(credits.findChild<QLabel *>(QStringLiteral("PIC_PORTRAIT")), Qt::MiddleButton);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();

        // The three lists are parallel: entry i gives one menu item's caption, its action name and
        // the link it must open.
        const QStringList captions = {"My Personal Blogger", "My Personal Facebook",
                                      "My Personal Youtube Channel", "> More info about me"};
        const QStringList names = {"CMD_WEB", "CMD_FB", "CMD_YT", "CMD_BLOG"};
        const QList<Link> links = {Link::TeamBlog, Link::TeamSocial, Link::TeamVideo, Link::TeamAbout};
        for (int i = 0; i < names.size(); ++i) {
            QAction *item = menu->findChild<QAction *>(names.at(i));
            QCOMPARE(item->text(), captions.at(i));
            item->trigger();
            // The recorder keeps every URL the program asked the desktop to open, and the last one
            // must be this item's link.
            QCOMPARE(desktop.opened.last(), linkUrl(links.at(i)));
        }
    }

    void closeButtonAndEnter()
    {
        // A second call must return the same window rather than a new one.
        CreditsWindow *credits = showCreditsWindow();
        QCOMPARE(showCreditsWindow(), credits);
        // Return closes the window just as the close button does.
        QTest::keyClick(credits, Qt::Key_Return);
        QVERIFY(!credits->isVisible());
        // Shown again after being hidden, the window is then closed through its exit button.
        credits = showCreditsWindow();
        QTest::mouseClick(credits->findChild<QPushButton *>(QStringLiteral("CMD_EXIT")), Qt::LeftButton);
        QVERIFY(!credits->isVisible());
    }

    // The donation window follows the same pattern: both link buttons open their URLs and leave
    // the window up, while Enter or the later button hides it.
    void donationWindow()
    {
        DesktopRecorder desktop;
        DonationWindow *donation = showDonationWindow();
        QCOMPARE(showDonationWindow(), donation);
        QCOMPARE(donation->objectName(), QStringLiteral("FRM_DONATION"));
        QCOMPARE(donation->windowTitle(), QStringLiteral("Donation"));
        QCOMPARE(donation->findChild<QPlainTextEdit *>(QStringLiteral("TXT_DONATION"))->toPlainText(),
                 donationText());
        QTest::mouseClick(donation->findChild<QPushButton *>(QStringLiteral("CMDPAYPAL")), Qt::LeftButton);
        QTest::mouseClick(donation->findChild<QPushButton *>(QStringLiteral("CMDCOFFE")), Qt::LeftButton);
        // The recorder lists URLs in click order, so the order of the two clicks matters here.
        QCOMPARE(desktop.opened, (QList<QUrl>{linkUrl(Link::DonatePaypal), linkUrl(Link::DonateCoffee)}));
        QVERIFY(donation->isVisible());
        QTest::keyClick(donation, Qt::Key_Enter);
        QVERIFY(!donation->isVisible());
        donation = showDonationWindow();
        QTest::mouseClick(donation->findChild<QPushButton *>(QStringLiteral("CMDLATER")), Qt::LeftButton);
        QVERIFY(!donation->isVisible());
    }
};

QTEST_MAIN(TestCreditsWindow)
#include "tst_creditswindow.moc"
