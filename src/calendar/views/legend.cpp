/*
 * Builds the impact legend: five count boxes with captions that mirror the model's counts and its
 * hidden impacts. Clicks, keys and assistive actions on a box all end in
 * CalendarModel::toggleImpact. The model's countsChanged and impactFilterChanged signals then
 * drive showCounts and showFilter, which rewrite each box's text, colours, tooltip and accessible
 * name. The boxes' input is handled by this widget's event filter. A factory installed on first
 * construction gives each box a check-box interface that reads and toggles the legend's state. The
 * boxes keep the panel's default look until setLegendColours is called.
 */
#include "calendar/views/legend.h"

#include "calendar/calendarmodel.h"
#include "calendar/views/calendarstyle.h"
#include "ui/twips.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace tidemark {

// A count box; a class of its own so that assistive technology gets its own
// interface for it, not the plain label's.
class LegendCountBox : public QLabel
{
    Q_OBJECT

public:
    // Plain text, so the count shows literally.
    LegendCountBox(QWidget *parent, ImpactClass impact) : QLabel(parent), m_impact(impact)
    {
        setTextFormat(Qt::PlainText);
        setFont(calendarFont(true));
    }
    ImpactClass impact() const { return m_impact; }

private:
    ImpactClass m_impact;
};

namespace {

QColor faded(const QColor &colour, double keep)
{
    // Mixes each channel toward white: keep 1 returns the colour and keep 0 returns white. For
    // example, a channel of 200 with keep 0.25 gives 50 + 191.25 + 0.5 = 241.75, which becomes
    // 241.
    const auto mix = [keep](int c) { return int(c * keep + 255 * (1.0 - keep) + 0.5); };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

// Each box's caption beside it, and what it counts for screen readers (the
// count joins it in showCounts), in ImpactClass order.
struct BoxTexts
{
    const char *caption;
    const char *spoken;
};
// Indexed by ImpactClass value, like kPlaces, fills and texts, so all four tables must follow the
// enum's order.
constexpr BoxTexts kBoxTexts[kImpactClasses] = {
    {"HIGH", "High impact"},          {"MEDIUM", "Medium impact"},   {"LOW", "Low impact"},
    {"Bank Holiday", "Bank holiday"}, {"Unknown", "Unknown impact"},
};

// A count box toggles its impact's rows: assistive technology sees a check
// box, checked while the impact is shown, that it can toggle.
class LegendBoxAccessible : public QAccessibleWidget
{
public:
    explicit LegendBoxAccessible(QWidget *box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // With no ImpactLegend as the box's parent, checked is left as the base state reports it.
        if (const ImpactLegend *legend = owner())
            s.checked = legend->isImpactShown(impact());
        return s;
    }
    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << toggleAction() << pressAction();
    }
    void doAction(const QString &actionName) override
    {
        // Press and toggle both flip the model's filter. The checked-state event follows from
        // showFilter once the model signals the change.
        if (actionName == toggleAction() || actionName == pressAction()) {
            if (ImpactLegend *legend = owner())
                legend->toggleImpact(impact());
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    // The box's parent is the legend; qobject_cast gives null for any other parent.
    ImpactLegend *owner() const { return qobject_cast<ImpactLegend *>(widget()->parentWidget()); }
    // The static_cast holds because legendBoxAccessibleFactory creates this interface only for
    // LegendCountBox objects.
    ImpactClass impact() const { return static_cast<LegendCountBox *>(widget())->impact(); }
};

QAccessibleInterface *legendBoxAccessibleFactory(const QString &className, QObject *object)
{
    // The name carries the namespace because LegendCountBox is a Q_OBJECT class; its moc output
    // comes from the legend.moc include at the end of the file.
    if (className == QLatin1String("tidemark::LegendCountBox") && object && object->isWidgetType())
        return new LegendBoxAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

ImpactLegend::ImpactLegend(CalendarModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("PIC_LEGEND"));
    fillWidget(this, Qt::white);
    resize(tw(7455), tw(615));
    QLabel *title = plainLabel(this, QStringLiteral("Impact Legend & Count"), true);
    // Nothing but this says that the boxes are switches.
    QLabel *hint = plainLabel(this, QStringLiteral("(click a box to hide or show its rows)"));
    hint->setObjectName(QStringLiteral("LBL_LEGENDHINT"));
    // The hint starts tw(120) to the right of the title's last pixel.
    hint->move(title->geometry().right() + 1 + tw(120), 0);
    fillWidget(hint, Qt::white, QColor::fromRgb(0x606060));
    // With background filling off, the hint draws on the legend's white and keeps only the grey
    // text colour.
    hint->setAutoFillBackground(false);
    // Installed once per process however many legends are built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(legendBoxAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    struct Place
    {
        const char *name;
        double x;
        double captionX;
    };
    // Box and caption positions, passed through twRect and tw, in ImpactClass order.
    static constexpr Place kPlaces[kImpactClasses] = {
        {"CL_HIGH", 15, 480},       {"CL_MEDIUM", 975, 1440}, {"CL_LOW", 2175, 2640},
        {"CL_HOLIDAY", 3960, 4440}, {"CL_NULL", 5520, 6000},
    };
    for (int c = 0; c < kImpactClasses; ++c) {
        Box &b = m_boxes[c];
        b.box = new LegendCountBox(this, ImpactClass(c));
        // "XX" stands until showCounts runs at the end of the constructor, and again while counts
        // are not yet counted.
        b.box->setText(QStringLiteral("XX"));
        b.box->setObjectName(QLatin1String(kPlaces[c].name));
        b.box->setAlignment(Qt::AlignCenter);
        b.box->setAutoFillBackground(true);
        b.box->setGeometry(twRect(kPlaces[c].x, 240, 345, 210));
        // StrongFocus lets both Tab and a click give a box the focus.
        b.box->setFocusPolicy(Qt::StrongFocus);
        b.box->setCursor(Qt::PointingHandCursor);
        // Sends each box's mouse, key and focus events to eventFilter first.
        b.box->installEventFilter(this);
        b.caption = plainLabel(this, QLatin1String(kBoxTexts[c].caption));
        b.caption->move(tw(kPlaces[c].captionX), tw(240));
    }

    // The connections are made before the first showCounts and showFilter, so the boxes reflect
    // the model from the start and follow every later change.
    connect(m_model, &CalendarModel::countsChanged, this, &ImpactLegend::showCounts);
    connect(m_model, &CalendarModel::impactFilterChanged, this, &ImpactLegend::showFilter);
    showCounts();
    showFilter();
}

void ImpactLegend::setLegendColours()
{
    // Read once per call, so the last three text colours come from the palette as it is when this
    // runs.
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
    // From here on showFilter paints the boxes; it is called at once, so the colours, dimmed where
    // hidden, appear without waiting for a model signal.
    m_coloured = true;
    showFilter();
}

void ImpactLegend::showCounts()
{
    const ImpactCounts counts = m_model->impactCounts();
    const int numbers[kImpactClasses] = {counts.high, counts.medium, counts.low, counts.holiday,
                                         counts.unknown};
    for (int c = 0; c < kImpactClasses; ++c) {
        QLabel *box = m_boxes[c].box;
        const int n = numbers[c];
        // Not yet counted: every box shows "XX" whatever the numbers hold.
        box->setText(counts.counted ? QString::number(n) : QStringLiteral("XX"));
        // The colour and the caption beside the box tell a sighted user what
        // the number is; a screen reader hears both in the name.
        box->setAccessibleName(QLatin1String(kBoxTexts[c].spoken) + QStringLiteral(": ") +
                               (counts.counted ? QString::number(n) + (n == 1 ? QStringLiteral(" event")
                                                                              : QStringLiteral(" events"))
                                               : QStringLiteral("not counted yet")));
    }
}

bool ImpactLegend::isImpactShown(ImpactClass impact) const
{
    return !m_model->isImpactHidden(impact);
}

void ImpactLegend::toggleImpact(ImpactClass impact)
{
    // The legend only forwards the toggle; its redraw comes back through impactFilterChanged and
    // showFilter.
    m_model->toggleImpact(impact);
}

void ImpactLegend::showFilter()
{
    const QColor captionText = palette().color(QPalette::WindowText);
    for (int c = 0; c < kImpactClasses; ++c) {
        Box &b = m_boxes[c];
        const bool hidden = m_model->isImpactHidden(ImpactClass(c));
        // Holiday is spelt "Bank Holiday" to match its caption; every other class uses
        // impactClassName.
        const QString name =
            c == int(ImpactClass::Holiday) ? QStringLiteral("Bank Holiday") : impactClassName(ImpactClass(c));
        b.box->setToolTip(hidden ? QStringLiteral("Click to show the %1 events").arg(name)
                                 : QStringLiteral("Click to hide the %1 events").arg(name));
        // Before the colours are set the boxes keep the panel's own look.
        if (m_coloured)
            fillWidget(b.box, hidden ? faded(b.fill, 0.25) : b.fill, hidden ? faded(b.text, 0.4) : b.text);
        fillWidget(b.caption, Qt::white, hidden ? faded(captionText, 0.4) : captionText);
        // Only the caption's text colour is kept; it draws on the legend's white.
        b.caption->setAutoFillBackground(false);
        // shown starts true, so the first call sends an event only for impacts that start hidden,
        // and later calls send one only when a box's state really flips.
        if (b.shown == hidden) {
            b.shown = !hidden;
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(b.box, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

bool ImpactLegend::eventFilter(QObject *watched, QEvent *event)
{
    // Finds which box the event belongs to; the break at the end stops after that box.
    for (int c = 0; c < kImpactClasses; ++c) {
        QLabel *box = m_boxes[c].box;
        if (watched != box)
            continue;
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Only a left release inside the box counts as a click; it is consumed so the label
            // never sees it.
            if (mouse->button() == Qt::LeftButton && box->rect().contains(mouse->position().toPoint())) {
                toggleImpact(ImpactClass(c));
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Space, Return and Enter toggle and are consumed; other keys pass on.
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                toggleImpact(ImpactClass(c));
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
    // Unhandled events go to the base filter, so the watched box still processes them.
    return QWidget::eventFilter(watched, event);
}

} // namespace tidemark

#include "legend.moc"
