#include "calendar/views/legend.h"

#include "calendar/calendarmodel.h"
#include "calendar/views/calendarstyle.h"
#include "ui/twips.h"

#include <QLabel>

namespace tidemark {

namespace {

QLabel *makeCountBox(QWidget *parent, const char *name, double x, const char *caption, double captionX,
                     const char *spoken)
{
    QLabel *box = plainLabel(parent, QStringLiteral("XX"), true);
    box->setObjectName(QLatin1String(name));
    // What the box counts, for screen readers; the count joins it in showCounts.
    box->setProperty("countCaption", QLatin1String(spoken));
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

    m_high = makeCountBox(this, "CL_HIGH", 15, "HIGH", 480, "High impact");
    m_medium = makeCountBox(this, "CL_MEDIUM", 975, "MEDIUM", 1440, "Medium impact");
    m_low = makeCountBox(this, "CL_LOW", 2175, "LOW", 2640, "Low impact");
    m_holiday = makeCountBox(this, "CL_HOLIDAY", 3960, "Bank Holiday", 4440, "Bank holiday");
    m_unknown = makeCountBox(this, "CL_NULL", 5520, "Unknown", 6000, "Unknown impact");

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
    auto show = [&counts](QLabel *box, int n) {
        box->setText(counts.counted ? QString::number(n) : QStringLiteral("XX"));
        // The colour and the caption beside the box tell a sighted user what
        // the number is; a screen reader hears both in the name.
        const QString caption = box->property("countCaption").toString();
        box->setAccessibleName(caption + QStringLiteral(": ") +
                               (counts.counted ? QString::number(n) + (n == 1 ? QStringLiteral(" event")
                                                                              : QStringLiteral(" events"))
                                               : QStringLiteral("not counted yet")));
    };
    show(m_high, counts.high);
    show(m_medium, counts.medium);
    show(m_low, counts.low);
    show(m_holiday, counts.holiday);
    show(m_unknown, counts.unknown);
}

} // namespace tidemark
