// The impact legend PIC_LEGEND: five coloured count boxes with captions. A
// box, clicked or pressed from the keyboard (or toggled by assistive
// technology, which sees a check box), hides or shows its impact's rows.
#pragma once

#include "calendar/eventrow.h"

#include <QColor>
#include <QWidget>
#include <array>

class QLabel;

namespace tidemark {

class CalendarModel;

class ImpactLegend : public QWidget
{
    Q_OBJECT

public:
    explicit ImpactLegend(CalendarModel *model, QWidget *parent = nullptr);

    // Paints the count boxes in the impact colours of the list.
    void setLegendColours();

    // Whether an impact's rows are shown, and a box's click: what assistive
    // technology reads as a box's checked state and does as its toggle.
    bool isImpactShown(ImpactClass impact) const;
    void toggleImpact(ImpactClass impact);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Box
    {
        QLabel *box = nullptr;
        QLabel *caption = nullptr;
        QColor fill;
        QColor text;
        bool shown = true;
    };
    void showCounts();
    // Draws each box bright, or dimmed while its impact is hidden.
    void showFilter();

    CalendarModel *m_model = nullptr;
    std::array<Box, kImpactClasses> m_boxes;
    bool m_coloured = false;
};

} // namespace tidemark
