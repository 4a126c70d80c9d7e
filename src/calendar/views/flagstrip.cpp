/*
 * Builds the currency flag strip and gives each flag its mouse, keyboard and accessibility
 * behaviour. Each flag has a caption label that sits on the same parent at the flag's x. Clicks,
 * keys and assistive actions only emit chosenAlone or toggled with the flag's code. The chosen
 * state comes back from outside through setChosen, which recolours the caption, repaints the flag
 * and notifies assistive technology. Arrow keys move the focus along the flags in screen order,
 * carrying the strip's single Tab stop with them. The first flag built installs an accessibility
 * factory for the whole process.
 */
#include "calendar/views/flagstrip.h"

#include "calendar/currencytable.h"
#include "calendar/views/calendarstyle.h"
#include "ui/twips.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace tidemark {

namespace {

// Caption colours: grey with black text while the flag is not chosen, orange with white text once
// it is chosen.
const QColor kCaptionGrey = QColor::fromRgb(0xE0E0E0);
const QColor kHeaderOrange = QColor::fromRgb(0xFF8000);

// A currency flag is a switch of the set: assistive technology sees a check
// box, checked while chosen; ALL is a button.
class FlagAccessible : public QAccessibleWidget
{
public:
    // The role is fixed at construction, because a flag's code never changes.
    explicit FlagAccessible(CurrencyFlag *flag)
        : QAccessibleWidget(flag, flag->isAllFlag() ? QAccessible::Button : QAccessible::CheckBox)
    {
    }

    QAccessible::State state() const override
    {
        // Only currency flags are checkable, and checked always reads the live isChosen, so a
        // re-query after the change event in setChosen sees the new value.
        QAccessible::State s = QAccessibleWidget::state();
        if (!flag()->isAllFlag()) {
            s.checkable = true;
            s.checked = flag()->isChosen();
        }
        return s;
    }
    QStringList actionNames() const override
    {
        // Every flag offers press; only currency flags add toggle, matching the checkable state
        // above.
        QStringList names = QAccessibleWidget::actionNames() << pressAction();
        if (!flag()->isAllFlag())
            names << toggleAction();
        return names;
    }
    void doAction(const QString &actionName) override
    {
        // Press acts like a plain click and toggle like Ctrl+click, so assistive technology
        // reaches the same handlers as the mouse.
        if (actionName == pressAction())
            Q_EMIT flag()->chosenAlone(flag()->code());
        else if (actionName == toggleAction())
            Q_EMIT flag()->toggled(flag()->code());
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    // The static_cast holds because flagAccessibleFactory creates this interface only for
    // CurrencyFlag objects.
    CurrencyFlag *flag() const { return static_cast<CurrencyFlag *>(widget()); }
};

// Matched by the meta-object class name, which includes the namespace. Returning nullptr for any
// other class lets Qt fall back to its other factories and default interfaces.
QAccessibleInterface *flagAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("tidemark::CurrencyFlag") && object && object->isWidgetType())
        return new FlagAccessible(static_cast<CurrencyFlag *>(object));
    return nullptr;
}

} // namespace

CurrencyFlag::CurrencyFlag(const CurrencyEntry &entry, QWidget *parent)
    : QLabel(parent), m_code(QLatin1String(entry.code))
{
    // A function-local static initialiser runs once per process, so the factory is installed a
    // single time however many flags are built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(flagAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    // The caption is a child of the parent, not of the flag, so it is a sibling placed by its own
    // geometry above the flag.
    m_caption = plainLabel(parent, m_code, true);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setGeometry(twRect(entry.flagX, 840, 690, 210));
    fillWidget(m_caption, kCaptionGrey, Qt::black);

    setObjectName(QLatin1String(entry.flagName));
    setProperty("currencyCode", m_code);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    setGeometry(twRect(entry.flagX, 1080, 690, 480));
    setCursor(Qt::PointingHandCursor);
    // Only the keyboard brings the focus here: a click must not leave a
    // focus frame on the picture.
    setFocusPolicy(Qt::NoFocus);
    // A picture says nothing to a screen reader; the name says what a click does.
    const bool all = isAllFlag();
    // For example, a flag with code EUR is named "EUR events".
    setAccessibleName(all ? QStringLiteral("All events") : m_code + QStringLiteral(" events"));
    setAccessibleDescription(all ? QStringLiteral("Shows the events of every currency")
                                 : QStringLiteral("Shows only the events of ") +
                                       QLatin1String(entry.country));
    setToolTip(all ? QStringLiteral("Every currency")
                   : QLatin1String(entry.country) +
                         QStringLiteral("\nCtrl+click or Space: add to or remove from the currencies shown"));
}

bool CurrencyFlag::isAllFlag() const
{
    // ALL is recognised only by its code, so no table entry may share kAllEventsFlag's code.
    return m_code == QLatin1String(kAllEventsFlag.code);
}

void CurrencyFlag::setChosen(bool chosen)
{
    // An unchanged state returns early: no repaint and no accessibility state-change event.
    if (m_chosen == chosen)
        return;
    m_chosen = chosen;
    fillWidget(m_caption, chosen ? kHeaderOrange : kCaptionGrey, chosen ? Qt::white : Qt::black);
    update();
    // The event marks only which state field changed; readers then ask state() again for the new
    // value.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void CurrencyFlag::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    // Neither chosen nor focused: the QLabel drawing is all there is.
    if (!m_chosen && !hasFocus())
        return;
    QPainter painter(this);
    // inner lies inside the one-pixel box frame set in the constructor.
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    if (m_chosen) {
        // Dark and light rings inside the frame: one of them stands out
        // against any flag's colours.
        painter.setPen(Qt::black);
        // A one-pixel drawRect covers one pixel more than the rectangle's width and height, hence
        // the -1 adjustments that keep the black ring inside inner; the white ring sits one pixel
        // further in.
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::white);
        painter.drawRect(inner.adjusted(1, 1, -2, -2));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The focus rectangle is inset two more pixels, so it falls inside both rings.
        option.rect = inner.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CurrencyFlag::mouseReleaseEvent(QMouseEvent *event)
{
    // A release from another button, or one outside the flag after a drag, is not a click and goes
    // to QLabel.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ControlModifier)
        Q_EMIT toggled(m_code);
    else
        Q_EMIT chosenAlone(m_code);
    event->accept();
}

void CurrencyFlag::keyPressEvent(QKeyEvent *event)
{
    const QList<CurrencyFlag *> flags = strip();
    // The flag is always among its parent's direct children, so at is a real index. Out-of-range
    // lookups through value() yield nullptr, which moveFocusTo ignores.
    const qsizetype at = flags.indexOf(this);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // Clamped at the first flag: at 0 this yields the flag itself, which moveFocusTo ignores,
        // so the focus never wraps around.
        moveFocusTo(flags.value(std::max<qsizetype>(at - 1, 0)));
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        // Clamped at the last index, so Right on the last flag stays put.
        moveFocusTo(flags.value(std::min(at + 1, flags.size() - 1)));
        break;
    case Qt::Key_Home:
        moveFocusTo(flags.value(0));
        break;
    case Qt::Key_End:
        moveFocusTo(flags.value(flags.size() - 1));
        break;
    case Qt::Key_Space:
        Q_EMIT toggled(m_code);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT chosenAlone(m_code);
        break;
    // Unhandled keys, Tab among them, go to QLabel and return before accept.
    default:
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CurrencyFlag::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    // Repaints to draw the focus rectangle, or to erase it on focus out.
    update();
}

void CurrencyFlag::focusOutEvent(QFocusEvent *event)
{
    QLabel::focusOutEvent(event);
    update();
}

QList<CurrencyFlag *> CurrencyFlag::strip() const
{
    // Sorting by x makes arrow order follow the screen, not creation order.
    QList<CurrencyFlag *> flags = parentWidget()->findChildren<CurrencyFlag *>(Qt::FindDirectChildrenOnly);
    std::sort(flags.begin(), flags.end(),
              [](const CurrencyFlag *a, const CurrencyFlag *b) { return a->x() < b->x(); });
    return flags;
}

void CurrencyFlag::moveFocusTo(CurrencyFlag *flag)
{
    // A null target or the same flag, as at either end, leaves both the focus and the Tab stop
    // where they are.
    if (!flag || flag == this)
        return;
    // The strip keeps one Tab stop: the flag the user last stood on.
    setFocusPolicy(Qt::NoFocus);
    flag->setFocusPolicy(Qt::TabFocus);
    flag->setFocus(Qt::TabFocusReason);
}

QList<CurrencyFlag *> buildFlagStrip(QWidget *parent)
{
    QList<CurrencyFlag *> flags;
    for (const CurrencyEntry &entry : CurrencyTable)
        flags << new CurrencyFlag(entry, parent);
    // ALL is appended last, but the Tab stop goes to whichever flag is leftmost by x.
    flags << new CurrencyFlag(kAllEventsFlag, parent);
    // The list always holds at least the ALL flag, so min_element returns a real element and the
    // dereference below has something to point at.
    const auto leftmost =
        std::min_element(flags.cbegin(), flags.cend(),
                         [](const CurrencyFlag *a, const CurrencyFlag *b) { return a->x() < b->x(); });
    (*leftmost)->setFocusPolicy(Qt::TabFocus);
    return flags;
}

} // namespace tidemark
