// The pie panel laid over the calendar: the pie of events per currency, its
// legend and the band of impact counts.
#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <array>

class QFrame;
class QLabel;

namespace tidemark {

// A picture that keeps what is drawn on it until cleared (PIE_PIC).
class PiePicture : public QWidget
{
    Q_OBJECT

public:
    explicit PiePicture(QWidget *parent = nullptr);

    // Erases all drawing to the white background.
    void clear();
    // What has been drawn, at the screen's pixel ratio.
    QImage image() const;
    // Draws into the kept picture; the widget repaints afterwards.
    template <typename Draw> void draw(Draw drawing)
    {
        fitImage();
        {
            QPainter painter(&m_image);
            drawing(painter);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Resize events wait until a widget is shown, but a hidden panel is
    // drawn on too: the picture follows the widget's size when it is used.
    void fitImage() const;

    mutable QImage m_image;
};

class PiePanel : public QWidget
{
    Q_OBJECT

public:
    // Counts per currency in pie order (EUR, AUD, CAD, CHF, GBP, JPY, NZD, USD, CNY).
    using CurrencyCounts = std::array<int, 9>;

    static constexpr int kWidth = 8055;
    static constexpr int kHeight = 8295;

    // kWidth x kHeight twips, hidden until showPieOrNot(true).
    explicit PiePanel(QWidget *parent = nullptr);

    // Builds the nine legend rows (colour, code, "XXX" until counted); a
    // second call reuses the rows it built.
    void loadWholeWeekPie();
    // Writes the counts into the legend and draws the pie over the picture.
    void calc4Pie(const CurrencyCounts &countsInPieOrder);
    void showPieOrNot(bool show);

    // The five numbers of the indicator band (the calendar's impact counts).
    void setImpactCounts(int high, int medium, int low, int holiday, int unknown);
    // The band's header, " Total impact for this week" until set. Plain text.
    void setImpactCountryCaption(const QString &caption);

    // Places the panel at the host's (0, 0), fits the pie area, legend and
    // picture to the panel's size and erases the picture.
    void resizeLayout();

    PiePicture *picture() const { return m_picture; }

    // Grown with the window, the boxes reach its edges; the pie takes the
    // room at its next drawing. (Resize events wait until a widget shows:
    // the layout must be right before the pie is drawn on a hidden panel.)
    void resizePanel(const QSize &size);

private:
    struct LegendRow
    {
        QWidget *box = nullptr;
        QFrame *dot = nullptr;
        QLabel *code = nullptr;
        QLabel *count = nullptr;
    };

    void showCurrencyCounts(const CurrencyCounts &counts);
    void drawCurrencyPie(const CurrencyCounts &counts);

    QWidget *m_pieArea = nullptr;
    QLabel *m_title = nullptr;
    QFrame *m_legend = nullptr;
    QWidget *m_legendClient = nullptr;
    PiePicture *m_picture = nullptr;
    QWidget *m_indicator = nullptr;
    QLabel *m_impactCountry = nullptr;
    std::array<QLabel *, 5> m_impactBoxes{};
    std::array<LegendRow, 9> m_rows{};
};

} // namespace tidemark
