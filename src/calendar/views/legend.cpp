#include "calendar/views/legend.h"

#include "calendar/calendarmodel.h"
#include "calendar/views/calendarstyle.h"
#include "ui/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace tidemark {

namespace {

QColor faded(const QColor &colour, double keep)
{
    const auto mix = [keep](int c) { return int(c * keep + 255 * (1.0 - keep) + 0.5); };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

QString captionOf(ImpactClass impact)
{
    switch (impact) {
    case ImpactClass::High:
        return QStringLiteral("HIGH");
    case ImpactClass::Medium:
        return QStringLiteral("MEDIUM");
    case ImpactClass::Low:
        return QStringLiteral("LOW");
    case ImpactClass::Holiday:
        return QStringLiteral("Bank Holiday");
    case ImpactClass::Unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

} // namespace

ImpactLegend::ImpactLegend(CalendarModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("PIC_LEGEND"));
    fillWidget(this, Qt::white);
    resize(tw(7455), tw(615));
    plainLabel(this, QStringLiteral("Impact Legend & Count"), true);

    struct Place
    {
        const char *name;
        double x;
        double captionX;
    };
    static constexpr Place kPlaces[kImpactClasses] = {
        {"CL_HIGH", 15, 480},       {"CL_MEDIUM", 975, 1440}, {"CL_LOW", 2175, 2640},
        {"CL_HOLIDAY", 3960, 4440}, {"CL_NULL", 5520, 6000},
    };
    for (int c = 0; c < kImpactClasses; ++c) {
        Box &b = m_boxes[c];
        b.box = plainLabel(this, QStringLiteral("XX"), true);
        b.box->setObjectName(QLatin1String(kPlaces[c].name));
        b.box->setAlignment(Qt::AlignCenter);
        b.box->setAutoFillBackground(true);
        b.box->setGeometry(twRect(kPlaces[c].x, 240, 345, 210));
        b.box->setFocusPolicy(Qt::StrongFocus);
        b.box->setCursor(Qt::PointingHandCursor);
        b.box->installEventFilter(this);
        b.caption = plainLabel(this, captionOf(ImpactClass(c)));
        b.caption->move(tw(kPlaces[c].captionX), tw(240));
    }

    connect(m_model, &CalendarModel::countsChanged, this, &ImpactLegend::showCounts);
    connect(m_model, &CalendarModel::impactFilterChanged, this, &ImpactLegend::showFilter);
    showCounts();
    showFilter();
}

void ImpactLegend::SetLegendColours()
{
    const QColor buttonText = palette().color(QPalette::ButtonText);
    const QColor fills[kImpactClasses] = {QColor::fromRgb(0xF52126), QColor::fromRgb(0xFF8000),
                                          QColor::fromRgb(0xFFFF80), QColor::fromRgb(0xE0E0E0),
                                          QColor::fromRgb(0xFFC0FF)};
    const QColor texts[kImpactClasses] = {Qt::white, QColor::fromRgb(0x404040), buttonText, buttonText,
                                          buttonText};
    for (int c = 0; c < kImpactClasses; ++c) {
        m_boxes[c].fill = fills[c];
        m_boxes[c].text = texts[c];
    }
    m_coloured = true;
    showFilter();
}

void ImpactLegend::showCounts()
{
    const ImpactCounts counts = m_model->impactCounts();
    const int numbers[kImpactClasses] = {counts.high, counts.medium, counts.low, counts.holiday,
                                         counts.unknown};
    for (int c = 0; c < kImpactClasses; ++c)
        m_boxes[c].box->setText(counts.counted ? QString::number(numbers[c]) : QStringLiteral("XX"));
}

void ImpactLegend::showFilter()
{
    const QColor captionText = palette().color(QPalette::WindowText);
    for (int c = 0; c < kImpactClasses; ++c) {
        Box &b = m_boxes[c];
        const bool hidden = m_model->isImpactHidden(ImpactClass(c));
        const QString name =
            c == int(ImpactClass::Holiday) ? QStringLiteral("Bank Holiday") : impactClassName(ImpactClass(c));
        b.box->setToolTip(hidden ? QStringLiteral("Click to show the %1 events").arg(name)
                                 : QStringLiteral("Click to hide the %1 events").arg(name));
        // Before the colours are set the boxes keep the panel's own look.
        if (m_coloured)
            fillWidget(b.box, hidden ? faded(b.fill, 0.25) : b.fill, hidden ? faded(b.text, 0.4) : b.text);
        fillWidget(b.caption, Qt::white, hidden ? faded(captionText, 0.4) : captionText);
        b.caption->setAutoFillBackground(false);
    }
}

bool ImpactLegend::eventFilter(QObject *watched, QEvent *event)
{
    for (int c = 0; c < kImpactClasses; ++c) {
        QLabel *box = m_boxes[c].box;
        if (watched != box)
            continue;
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && box->rect().contains(mouse->position().toPoint())) {
                m_model->toggleImpact(ImpactClass(c));
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_model->toggleImpact(ImpactClass(c));
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The box with the keyboard focus wears a frame.
            box->setFrameShape(box->hasFocus() ? QFrame::Box : QFrame::NoFrame);
            break;
        default:
            break;
        }
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tidemark
