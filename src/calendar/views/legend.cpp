#include "calendar/views/legend.h"

#include "calendar/calendarmodel.h"
#include "calendar/views/calendarstyle.h"
#include "ui/twips.h"

#include <QLabel>

namespace tidemark {

namespace {

QLabel *makeCountBox(QWidget *parent, const char *name, double x, const char *caption, double captionX)
{
    QLabel *box = plainLabel(parent, QStringLiteral("XX"), true);
    box->setObjectName(QLatin1String(name));
    box->setAlignment(Qt::AlignCenter);
    box->setAutoFillBackground(true);
    box->setGeometry(twRect(x, 240, 345, 210));
    plainLabel(parent, QLatin1String(caption))->move(tw(captionX), tw(240));
    return box;
}

void colourBox(QLabel *box, quint32 fill, const QColor &text)
{
    fillWidget(box, QColor::fromRgb(fill), text);
}

} // namespace

ImpactLegend::ImpactLegend(CalendarModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("PIC_LEGEND"));
    fillWidget(this, Qt::white);
    resize(tw(7455), tw(615));
    plainLabel(this, QStringLiteral("Impact Legend & Count"), true);

    m_high = makeCountBox(this, "CL_HIGH", 15, "HIGH", 480);
    m_medium = makeCountBox(this, "CL_MEDIUM", 975, "MEDIUM", 1440);
    m_low = makeCountBox(this, "CL_LOW", 2175, "LOW", 2640);
    m_holiday = makeCountBox(this, "CL_HOLIDAY", 3960, "Bank Holiday", 4440);
    m_unknown = makeCountBox(this, "CL_NULL", 5520, "Unknown", 6000);

    connect(m_model, &CalendarModel::countsChanged, this, &ImpactLegend::showCounts);
    showCounts();
}

void ImpactLegend::SetLegendColours()
{
    const QColor buttonText = palette().color(QPalette::ButtonText);
    colourBox(m_high, 0xF52126, Qt::white);
    colourBox(m_medium, 0xFF8000, QColor::fromRgb(0x404040));
    colourBox(m_low, 0xFFFF80, buttonText);
    colourBox(m_holiday, 0xE0E0E0, buttonText);
    colourBox(m_unknown, 0xFFC0FF, buttonText);
}

void ImpactLegend::showCounts()
{
    const ImpactCounts counts = m_model->impactCounts();
    auto number = [&counts](int n) { return counts.counted ? QString::number(n) : QStringLiteral("XX"); };
    m_high->setText(number(counts.high));
    m_medium->setText(number(counts.medium));
    m_low->setText(number(counts.low));
    m_holiday->setText(number(counts.holiday));
    m_unknown->setText(number(counts.unknown));
}

} // namespace tidemark
