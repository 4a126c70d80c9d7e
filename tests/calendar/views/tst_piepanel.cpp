/*
 * Tests the pie panel's currency pie, its legend rows and its impact band by building real widgets
 * and reading back their pixels, label texts and geometry. drawnPie drives the panel in the order
 * a drawing needs: resizeLayout, then showPieOrNot(true), then calc4Pie, then a grab of the
 * picture widget. sampleSector works out each sector's middle angle from the same counts, giving a
 * zero count a share of 0.1, and reads the pixel there. This checks sector order and colour
 * without fixed coordinates. The remaining tests pin the numbers from pieBoundaryAngles, the
 * legend that loadWholeWeekPie builds, the layout sizes, and when the picture is wiped.
 */
#include "calendar/views/piechart.h"
#include "calendar/views/piepanel.h"
#include "ui/twips.h"

#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <cmath>

using namespace tidemark;

namespace {

using Counts = PiePanel::CurrencyCounts;
// A full turn in radians; sector angles are fractions of it.
constexpr double kTurn = 6.283185307179586;

// EUR, AUD, CAD, CHF, GBP, JPY, NZD, USD, CNY.
const std::array<QRgb, 9> kSectorColours = {0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000,
                                            0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x000080};

// Stops the whole run with qFatal when the named child is missing, so callers use the returned
// pointer without a null check.
template <typename T> T *child(QWidget &parent, const QString &name)
{
    T *found = parent.findChild<T *>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}

// resizeLayout wipes the picture, as layoutAndClearing shows, so it must come before calc4Pie
// draws the counts. Only then is the picture grabbed.
QImage drawnPie(PiePanel &panel, const Counts &counts)
{
    panel.resizeLayout();
    panel.showPieOrNot(true);
    panel.calc4Pie(counts);
    return panel.picture()->grab().toImage();
}

// The colour at fraction `radius` of the pie's radius, at the middle of
// sector k, taking the sector sizes from the counts (0 counting as 0.1).
QColor sampleSector(const QImage &pie, const Counts &counts, int k, double radius)
{
    // Worked example: for Counts{10, 0, 0, 0, 0, 0, 0, 0, 0} the total is 10 + 8 × 0.1 = 10.8.
    // Sector 0 then covers 10/10.8 of the turn, about 333.3 degrees, and each other sector
    // 0.1/10.8, about 3.3 degrees.
    double total = 0, before = 0;
    for (int i = 0; i < 9; ++i) {
        const double v = counts[i] ? counts[i] : 0.1;
        total += v;
        if (i < k)
            before += v;
    }
    const double v = counts[k] ? counts[k] : 0.1;
    // Middle of sector k, measured from the positive x axis. The y offset below is subtracted
    // because image rows grow downwards.
    const double angle = kTurn * (before + v / 2) / total;
    // Sizes are taken in device-independent pixels, and the point is scaled back up for pixel(),
    // so the sample lands in the same place at any device pixel ratio.
    const double w = pie.width() / pie.devicePixelRatio(), h = pie.height() / pie.devicePixelRatio();
    // The pie's radius is taken as a third of the picture's height, and radius is a fraction of
    // it. At 0.9 the point sits near the rim, where a thin sector's arc is widest.
    const double r = h / 3 * radius;
    const QPointF at(w / 2 + r * std::cos(angle), h / 2 - r * std::sin(angle));
    return QColor(pie.pixel((at * pie.devicePixelRatio()).toPoint()));
}

} // namespace

class TestPiePanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void boundaryAngles()
    {
        const std::array<float, 9> equal = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
        // Nine equal values give ten boundaries: a start, then one at the end of each sector.
        // Inner boundary k lies at k ninths of a turn.
        const std::vector<float> a = pieBoundaryAngles(equal);
        QCOMPARE(a.size(), std::size_t(10));
        QCOMPARE(a.front(), 0.0000001f);
        for (int k = 1; k < 9; ++k)
            QVERIFY(std::abs(a[k] - k * kTurn / 9) < 1e-5);
        // Rounding can only close the pie, never overshoot it.
        QCOMPARE(a.back(), float(6.283185308));

        // These expected sizes match pieValue counting 0 as 0.1 against 10: 10/10.8 × 360 ≈
        // 333.333 and 0.1/10.8 × 360 ≈ 3.333 degrees.
        const std::array<float, 9> eurOnly = {pieValue(10), pieValue(0), pieValue(0),
                                              pieValue(0),  pieValue(0), pieValue(0),
                                              pieValue(0),  pieValue(0), pieValue(0)};
        const std::vector<float> b = pieBoundaryAngles(eurOnly);
        QVERIFY(std::abs((b[1] - b[0]) * 360 / kTurn - 333.333) < 0.01);
        QVERIFY(std::abs((b[2] - b[1]) * 360 / kTurn - 3.333) < 0.01);
        QCOMPARE(b.back(), float(6.283185308));

        // Values that are all zero give no boundaries at all.
        QVERIFY(pieBoundaryAngles(std::array<float, 2>{0.0f, 0.0f}).empty());
    }

    void sectorsInOrderAndColour_data()
    {
        QTest::addColumn<Counts>("counts");
        QTest::addColumn<double>("radius");
        // Counts{} is all zeros, and each zero counts as 0.1, so the nine sectors come out equal
        // at 40 degrees each.
        QTest::newRow("no events: nine 40-degree sectors") << Counts{} << 0.6;
        // The week of 8 February 2026.
        QTest::newRow("real week") << Counts{11, 7, 3, 2, 16, 9, 3, 33, 5} << 0.6;
        // The other eight sectors are about 3.3 degrees each, so they are sampled far out at 0.9
        // of the radius.
        QTest::newRow("one currency: thin sectors for the others")
            << Counts{10, 0, 0, 0, 0, 0, 0, 0, 0} << 0.9;
    }
    void sectorsInOrderAndColour()
    {
        QFETCH(Counts, counts);
        QFETCH(double, radius);
        PiePanel panel;
        // The legend is built before the pie is drawn.
        panel.loadWholeWeekPie();
        const QImage pie = drawnPie(panel, counts);
        for (int k = 0; k < 9; ++k)
            QCOMPARE(sampleSector(pie, counts, k, radius), QColor(kSectorColours[k]));

        // Outside the circle the picture stays white; the edges are smoothed.
        QCOMPARE(QColor(pie.pixel(2, 2)), QColor(Qt::white));
        // Black, white and the nine sector colours at full alpha are the only unblended colours.
        // Any other pixel comes from edge smoothing, and more than 100 of them must exist.
        QSet<QRgb> plain = {0xFF000000, 0xFFFFFFFF};
        for (QRgb c : kSectorColours)
            plain.insert(c | 0xFF000000);
        int blended = 0;
        for (int y = 0; y < pie.height(); ++y)
            for (int x = 0; x < pie.width(); ++x)
                blended += plain.contains(pie.pixel(x, y)) ? 0 : 1;
        QVERIFY2(blended > 100, qPrintable(QString::number(blended)));
    }

    void legendRowsAndCounts()
    {
        PiePanel panel;
        // Counting before the legend exists draws the pie and writes nowhere.
        panel.calc4Pie(Counts{1, 2, 3, 4, 5, 6, 7, 8, 9});
        QVERIFY(!panel.findChild<QLabel *>(QStringLiteral("F_INDEX0")));

        panel.loadWholeWeekPie();
        panel.loadWholeWeekPie(); // builds the rows once
        const QStringList codes = {"EUR", "AUD", "CAD", "CHF", "GBP", "JPY", "NZD", "USD", "CNY"};
        // The pattern matches only F_INDEX plus one digit. Exactly nine matches show that the
        // second loadWholeWeekPie added no duplicate labels.
        QCOMPARE(panel.findChildren<QLabel *>(QRegularExpression(QStringLiteral("^F_INDEX\\d$"))).size(), 9);
        for (int k = 0; k < 9; ++k) {
            const QString n = QString::number(k);
            QWidget *row = child<QWidget>(panel, QStringLiteral("BOX_LGND") + n);
            // Rows stack with no overlap: row k starts at tw(300) + k × tw(255), and each row is
            // tw(255) high.
            QCOMPARE(row->geometry(), QRect(0, tw(300) + tw(255) * k, tw(2655), tw(255)));
            QCOMPARE(child<QLabel>(panel, QStringLiteral("CUUR_NAME") + n)->text(), codes[k]);
            QLabel *count = child<QLabel>(panel, QStringLiteral("F_INDEX") + n);
            // Until counts arrive, every count label holds the placeholder XXX.
            QCOMPARE(count->text(), QStringLiteral("XXX"));
            QCOMPARE(count->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x00));
            QWidget *dot = child<QWidget>(panel, QStringLiteral("DOT_CLS") + n);
            QCOMPARE(dot->palette().color(QPalette::Window), QColor(kSectorColours[k]));
            QCOMPARE(dot->geometry(), twRect(120, 20, 210, 210));
        }

        // Counts map to labels by index: entry 0 goes to F_INDEX0 and entry 7 to F_INDEX7.
        panel.calc4Pie(Counts{14, 4, 11, 2, 7, 4, 6, 13, 0});
        QCOMPARE(child<QLabel>(panel, QStringLiteral("F_INDEX0"))->text(), QStringLiteral("14"));
        QCOMPARE(child<QLabel>(panel, QStringLiteral("F_INDEX7"))->text(), QStringLiteral("13"));
        // No events reads 0, though the sector keeps its thin share.
        QCOMPARE(child<QLabel>(panel, QStringLiteral("F_INDEX8"))->text(), QStringLiteral("0"));
    }

    void layoutAndClearing()
    {
        QWidget host;
        host.resize(tw(7920), tw(8295));
        auto *panel = new PiePanel(&host);
        // A new panel starts hidden in its host; showPieOrNot toggles that.
        QVERIFY(!panel->isVisibleTo(&host));
        // The panel is moved off the origin first. resizeLayout must then put it back at (0, 0)
        // and give it a width of tw(8055), though the host is only tw(7920) wide.
        panel->move(40, 50);
        panel->resizeLayout();
        QCOMPARE(panel->geometry(), QRect(0, 0, tw(8055), tw(8295)));
        QCOMPARE(child<QWidget>(*panel, QStringLiteral("BOX_PIE"))->geometry(),
                 QRect(0, 0, tw(8055), tw(7560)));
        QCOMPARE(child<QWidget>(*panel, QStringLiteral("LBL_TITLE"))->width(), panel->width());
        QCOMPARE(panel->picture()->objectName(), QStringLiteral("PIE_PIC"));
        // The picture begins right of the legend width tw(2145) plus a gap of tw(200), and its
        // width leaves tw(300) free at the right.
        QCOMPARE(panel->picture()->geometry(),
                 QRect(tw(2145) + tw(200), tw(360), tw(8055) - tw(2145) - tw(300), tw(7560)));
        // The legend starts a third of the way down the pie box's height of tw(7560).
        QCOMPARE(child<QWidget>(*panel, QStringLiteral("PIC_LEGENDPIE"))->geometry(),
                 QRect(tw(100), tw(7560) / 3, tw(2145), tw(2745)));
        QCOMPARE(child<QWidget>(*panel, QStringLiteral("PIC_INDICATOR"))->geometry(),
                 twRect(0, 7560, 8055, 735));

        // The picture keeps its drawing until the layout runs again.
        panel->calc4Pie(Counts{});
        const auto isBlank = [](const QImage &image) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != 0xFFFFFFFF)
                        return false;
            return true;
        };
        // calc4Pie draws even while the panel is hidden, so the picture already has content before
        // showPieOrNot(true).
        QVERIFY(!isBlank(panel->picture()->grab().toImage()));
        panel->showPieOrNot(true);
        QVERIFY(panel->isVisibleTo(&host));
        QVERIFY(!isBlank(panel->picture()->grab().toImage()));
        panel->resizeLayout();
        // resizeLayout turns every pixel of the picture white.
        QVERIFY(isBlank(panel->picture()->grab().toImage()));
        panel->showPieOrNot(false);
        QVERIFY(!panel->isVisibleTo(&host));
    }

    void indicatorBand()
    {
        PiePanel panel;
        panel.showPieOrNot(true);
        // The five counts go, in this order, to the high, medium, low, bank and unknown labels
        // listed below.
        panel.setImpactCounts(5, 12, 30, 2, 1);
        panel.setImpactCountryCaption(QStringLiteral(" Total impact for <b>Canada</b> && co"));
        QLabel *header = child<QLabel>(panel, QStringLiteral("LBL_IMPACTCOUNTRY"));
        // The caption's markup and doubled ampersand are kept exactly as given, because the label
        // is in plain-text mode.
        QCOMPARE(header->textFormat(), Qt::PlainText);
        QCOMPARE(header->text(), QStringLiteral(" Total impact for <b>Canada</b> && co"));

        struct Box
        {
            const char *name;
            QString text;
            QColor fill;
        };
        const QColor face = QApplication::palette().color(QPalette::Button);
        // High, medium and low have fixed fills. Bank and unknown show the palette's button
        // colour.
        const QList<Box> boxes = {{"LBL_HIGH_IM", "5", QColor(0xF5, 0x21, 0x26)},
                                  {"LBL_MEDIUM_IM", "12", QColor(0xFF, 0x80, 0x00)},
                                  {"LBL_LOW_IM", "30", QColor(0xC0, 0xFF, 0xFF)},
                                  {"LBL_BANK_IM", "2", face},
                                  {"LBL_UNKNOWN_IM", "1", face}};
        const QImage band = child<QWidget>(panel, QStringLiteral("PIC_INDICATOR"))->grab().toImage();
        for (const Box &b : boxes) {
            QLabel *label = child<QLabel>(panel, QLatin1String(b.name));
            QCOMPARE(label->text(), b.text);
            QCOMPARE(label->y(), tw(360));
            // The fill is read from a grab of the whole band, one pixel inside each label's
            // top-left corner, away from any edge.
            QCOMPARE(QColor(band.pixel(label->x() + 1, label->y() + 1)), b.fill);
        }
    }
};

QTEST_MAIN(TestPiePanel)
#include "tst_piepanel.moc"
