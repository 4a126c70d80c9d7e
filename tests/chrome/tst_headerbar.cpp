// The banner: its texts, where arrangeHeaderBar puts things, and its clicks.
#include "chrome/headerbar.h"
#include "ui/resources.h"
#include "ui/twips.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace tidemark;

class TestHeaderBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initResources(); }

    void textsAndLayoutInTheMainWindowsSize()
    {
        HeaderBar bar;
        // 9810 by 735 twips is the banner's size in the main window; every expected geometry below
        // is likewise given in twips.
        bar.setGeometry(twRect(0, 0, 9810, 735));
        bar.show();
        // The checks wait for the window to be exposed, so the geometries read below are those of
        // the shown banner.
        QVERIFY(QTest::qWaitForWindowExposed(&bar));

        auto *picture = bar.findChild<QLabel *>(QStringLiteral("ICO_RES"));
        auto *title = bar.findChild<QLabel *>(QStringLiteral("APPTITLE"));
        auto *description = bar.findChild<QLabel *>(QStringLiteral("APPDESP"));
        auto *donate = bar.findChild<QLabel *>(QStringLiteral("IMG_DONATE"));
        // Every later check dereferences these four labels, so a missing or renamed object name
        // fails here instead of crashing.
        QVERIFY(picture && title && description && donate);
        QCOMPARE(bar.objectName(), QStringLiteral("HEADERBAR"));

        QCOMPARE(title->text(), QStringLiteral(" Tidemark Events 1.0.634"));
        QCOMPARE(description->text(), QStringLiteral("  Ledger Lantern - Tidemark Events"));
        // Plain text shows characters such as angle brackets as written rather than reading them
        // as markup.
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(description->textFormat(), Qt::PlainText);
        QCOMPARE(QFontInfo(title->font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(title->font().pointSizeF(), 14.25);
        // Sized to their texts.
        QCOMPARE(title->size(), title->sizeHint());
        QCOMPARE(description->size(), description->sizeHint());

        // 200, 60 and W - (495 + 200), 120 in twips.
        QCOMPARE(picture->geometry(), twRect(200, 60, 615, 615));
        // Worked: 9810 - 695 = 9115 twips from the left, so the 495-twip picture leaves a 200-twip
        // margin at the right end.
        QCOMPARE(donate->geometry(), twRect(9810 - 695, 120, 495, 495));
        // Title at 915, a quarter of the banner less a quarter of its own
        // height; the description right under it.
        const double titleHeight = title->height() * kTwipsPerPixel;
        // Worked for a title 300 twips high: 735 / 4 - 300 / 4 = 108.75 twips down from the top.
        QCOMPARE(title->pos(), QPoint(tw(915), tw(735.0 / 4 - titleHeight / 4)));
        QCOMPARE(description->pos(), QPoint(tw(915), tw(735.0 / 4 - titleHeight / 4 + titleHeight)));
        // bottom() is the last pixel row, so the description must end inside the banner.
        QVERIFY(description->geometry().bottom() < bar.height());

        QVERIFY(!picture->pixmap().isNull());
        QCOMPARE(picture->pixmap().size(), QSize(42, 42));
        QCOMPARE(donate->pixmap().size(), QSize(32, 32));
    }

    void followsResizeAndLetsTheDonateButtonGoOffTheLeftEdge()
    {
        HeaderBar bar;
        bar.setGeometry(twRect(0, 0, 9810, 735));
        bar.show();
        auto *donate = bar.findChild<QLabel *>(QStringLiteral("IMG_DONATE"));
        bar.resize(tw(6000), tw(1500));
        // Vertically centred: half the new 1500-twip height less half the 495-twip picture, 750 -
        // 247.5 = 502.5 twips.
        QCOMPARE(donate->pos(), QPoint(tw(6000 - 695), tw(750 - 247.5)));
        bar.resize(tw(450), tw(735)); // narrower than the button and its margin
        // 450 - 695 = -245 twips, so the picture starts left of the bar; its x has no lower bound.
        QCOMPARE(donate->x(), tw(450 - 695));
        QVERIFY(donate->x() < 0);
    }

    void mouseOpensAboutAndDonation()
    {
        HeaderBar bar;
        bar.setGeometry(twRect(0, 0, 9810, 735));
        bar.show();
        QSignalSpy about(&bar, &HeaderBar::aboutRequested);
        QSignalSpy donation(&bar, &HeaderBar::donateRequested);

        // The picture and the title behave alike, so one press and release sequence runs over
        // both; clearing the spy lets each pass count from zero.
        for (const char *name : {"ICO_RES", "APPTITLE"}) {
            auto *target = bar.findChild<QLabel *>(QLatin1String(name));
            about.clear();
            QTest::mousePress(target, Qt::LeftButton);
            QCOMPARE(about.count(), 1); // at once, on the press
            QTest::mouseRelease(target, Qt::LeftButton);
            QCOMPARE(about.count(), 1);
            QTest::mousePress(target, Qt::RightButton);
            QCOMPARE(about.count(), 1); // the right button waits for its release
            QTest::mouseRelease(target, Qt::RightButton);
            QCOMPARE(about.count(), 2);
        }
        // None of the presses above on the picture or title sends donateRequested.
        QCOMPARE(donation.count(), 0);

        auto *donate = bar.findChild<QLabel *>(QStringLiteral("IMG_DONATE"));
        // The donate picture counts only a left press and release over it: the right button and a
        // release elsewhere send nothing.
        QTest::mouseClick(donate, Qt::LeftButton);
        QCOMPARE(donation.count(), 1);
        QTest::mouseClick(donate, Qt::RightButton);
        QCOMPARE(donation.count(), 1);
        // Pressed, then let go elsewhere: no click.
        QTest::mousePress(donate, Qt::LeftButton);
        // (-5, -5) lies outside the label, so this release does not complete a click on it.
        QTest::mouseRelease(donate, Qt::LeftButton, {}, QPoint(-5, -5));
        QCOMPARE(donation.count(), 1);
        QCOMPARE(about.count(), 2); // the donate picture opens no About window
    }

    // Each row pairs a stored text with the text shown: a doubled ampersand shows as one, and a
    // single one stays as it is.
    void ampersandsShowOnce_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("profit and loss")
            << QStringLiteral("Profit && Loss") << QStringLiteral("Profit & Loss");
        QTest::newRow("none") << QStringLiteral("Ledger Lantern") << QStringLiteral("Ledger Lantern");
        // Worked: four ampersands form two pairs, each shown as one ampersand, so two are shown.
        QTest::newRow("two pairs") << QStringLiteral("&&&&") << QStringLiteral("&&");
        QTest::newRow("single stays") << QStringLiteral("A & B") << QStringLiteral("A & B");
    }
    void ampersandsShowOnce()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // shownText is called on the class, so it is checked without building a widget.
        QCOMPARE(HeaderBar::shownText(stored), shown);
    }
};

// QTEST_MAIN supplies main with an application object, which widget tests need.
QTEST_MAIN(TestHeaderBar)
#include "tst_headerbar.moc"
