/*
 * Checks the window placement helpers on plain rectangles, so no real screen is needed.
 * placedInside turns a window size, the rectangle to centre on and the usable area into a top-left
 * point. windowGeometryText and windowGeometryFromText store a place as "x,y,width,height" text,
 * and fitsOnOneArea decides whether a restored place lies whole inside one area.
 */
#include "ui/screenplacement.h"

#include <QTest>

using namespace tidemark;

class TestScreenPlacement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each point is the centred position, clamped into the available area. 600x400 on 1920x1200
    // gives ((1920-600)/2, (1200-400)/2) = (660, 400).
    void placedInside_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("centreOn");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("topLeft");
        const QRect screen(0, 0, 1920, 1200);
        QTest::newRow("fits: centred") << QSize(600, 400) << screen << screen << QPoint(660, 400);
        QTest::newRow("taller: top at the top, still centred across")
            << QSize(654, 1298) << screen << screen << QPoint(633, 0);
        QTest::newRow("larger both ways: top-left at the top-left")
            << QSize(2000, 1300) << screen << screen << QPoint(0, 0);
        // With a 48-pixel panel on top, the centred top of 30 for a 1140-tall window is pushed
        // down to 48. A window taller than the whole area also starts at 48.
        const QRect underPanel(0, 48, 1920, 1152);
        QTest::newRow("centred on the screen, fits below the panel")
            << QSize(600, 400) << screen << underPanel << QPoint(660, 400);
        QTest::newRow("centred on the screen would reach under the panel")
            << QSize(600, 1140) << screen << underPanel << QPoint(660, 48);
        QTest::newRow("taller than the area below the panel")
            << QSize(600, 1180) << screen << underPanel << QPoint(660, 48);
        // A bottom panel pushes up instead: a centred top of 30 plus 1140 would end at 1170, past
        // 1160, so the top becomes 1160 - 1140 = 20.
        const QRect abovePanel(0, 0, 1920, 1160);
        QTest::newRow("kept above a panel at the bottom")
            << QSize(600, 1180 - 40) << screen << abovePanel << QPoint(660, 20);
        // The same rules hold on a screen with a negative top: 2360 is 1920 + (1280-400)/2, and
        // 162 is -200 + (1024-300)/2.
        const QRect second(1920, -200, 1280, 1024);
        QTest::newRow("a second screen above the first's line")
            << QSize(654, 1298) << second << second << QPoint(2233, -200);
        QTest::newRow("a second screen, fits") << QSize(400, 300) << second << second << QPoint(2360, 162);
    }
    void placedInside()
    {
        QFETCH(QSize, window);
        QFETCH(QRect, centreOn);
        QFETCH(QRect, available);
        QFETCH(QPoint, topLeft);
        QCOMPARE(tidemark::placedInside(window, centreOn, available), topLeft);
    }

    // A saved place comes back only whole on one screen: never split
    // between two, nor on one that is gone.
    void savedPlaceFitsOneScreen_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("fits");
        QTest::newRow("on the first") << QStringLiteral("100,80,900,700") << true;
        QTest::newRow("on the second, above the first's line") << QStringLiteral("2000,-150,700,700") << true;
        QTest::newRow("across both") << QStringLiteral("1500,100,900,700") << false;
        QTest::newRow("below the second") << QStringLiteral("2000,900,700,700") << false;
        QTest::newRow("spaces kept out") << QStringLiteral(" 100, 80 ,900,700") << true;
        QTest::newRow("three numbers") << QStringLiteral("100,80,900") << false;
        QTest::newRow("no size") << QStringLiteral("100,80,0,0") << false;
        QTest::newRow("words") << QStringLiteral("left,top,900,700") << false;
        QTest::newRow("absurd") << QStringLiteral("100,80,9000000000,700") << false;
    }
    void savedPlaceFitsOneScreen()
    {
        QFETCH(QString, saved);
        QFETCH(bool, fits);
        // The second area spans x 1920 to 3200 and y -200 to 824. A place at y 900 lies below it,
        // and one at x 1500 with width 900 crosses x 1920.
        const QList<QRect> areas{QRect(0, 0, 1920, 1160), QRect(1920, -200, 1280, 1024)};
        QCOMPARE(fitsOnOneArea(windowGeometryFromText(saved), areas), fits);
    }
    void geometryTextRoundTrip()
    {
        // A negative x, as on a screen left of the first, must survive the text form and come back
        // as the same rectangle.
        const QRect placed(-1280, 24, 1000, 760);
        QCOMPARE(windowGeometryText(placed), QStringLiteral("-1280,24,1000,760"));
        QCOMPARE(windowGeometryFromText(windowGeometryText(placed)), placed);
    }
};

QTEST_GUILESS_MAIN(TestScreenPlacement)
#include "tst_screenplacement.moc"
