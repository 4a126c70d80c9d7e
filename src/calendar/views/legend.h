// The impact legend PIC_LEGEND: five coloured count boxes with captions.
#pragma once

#include <QWidget>

class QLabel;

namespace tidemark {

class CalendarModel;

class ImpactLegend : public QWidget
{
    Q_OBJECT

public:
    explicit ImpactLegend(CalendarModel *model, QWidget *parent = nullptr);

    // Paints the count boxes in the impact colours of the list.
    void SetLegendColours();

private:
    void showCounts();

    CalendarModel *m_model = nullptr;
    QLabel *m_high = nullptr;
    QLabel *m_medium = nullptr;
    QLabel *m_low = nullptr;
    QLabel *m_holiday = nullptr;
    QLabel *m_unknown = nullptr;
};

} // namespace tidemark
