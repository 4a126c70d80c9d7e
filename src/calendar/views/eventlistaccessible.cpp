/*
 * The accessibility objects for the event list's rows. EventRowInterfaces hands out one registered
 * interface per row index and reuses it by its id. EventListAccessible presents the rows view as a
 * list whose children are those interfaces, and each EventRowAccessible reads its text, place and
 * state from the list at every call. Rows are known by index only, so forgetAll deletes every
 * registered interface once the rows are rebuilt.
 */
#include "calendar/views/eventlistaccessible.h"

#include "calendar/calendarmodel.h"
#include "calendar/views/eventlist.h"
#include "ui/twips.h"

#include <QWidget>
#include <QWindow>

namespace tidemark {

QAccessibleInterface *EventRowInterfaces::interfaceFor(int row)
{
    // A row's interface is made and registered the first time it is asked for; later asks get the
    // same one back through its id.
    const auto found = m_ids.constFind(row);
    if (found != m_ids.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto *iface = new EventRowAccessible(m_view, m_list, row);
    m_ids.insert(row, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

void EventRowInterfaces::forgetAll()
{
    for (const QAccessible::Id id : std::as_const(m_ids))
        QAccessible::deleteAccessibleInterface(id);
    m_ids.clear();
}

// Interfaces are kept across a refresh, so readers are told that each one's name may now read
// differently.
void EventRowInterfaces::announceTexts()
{
    for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it) {
        QAccessibleEvent event(QAccessible::accessibleInterface(it.value()), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

bool EventRowAccessible::isValid() const
{
    // An interface can outlive a shrinking of the rows, since replaceRows keeps them all, so its
    // index is checked against the model each time.
    return m_row >= 0 && m_row < m_list->m_model->rowCount();
}

QWindow *EventRowAccessible::window() const
{
    return m_view->window()->windowHandle();
}

QAccessibleInterface *EventRowAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(m_view);
}

QString EventRowAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name && isValid() ? m_list->accessibleRowText(m_row) : QString();
}

QRect EventRowAccessible::rect() const
{
    const QRect local(0, tw(m_list->rowTopTwips(m_row)), m_view->width(), tw(EventList::kRowHeight));
    return QRect(m_view->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State EventRowAccessible::state() const
{
    QAccessible::State state;
    state.focusable = true;
    state.selectable = true;
    state.selected = m_row == m_list->m_highlight;
    state.focused = state.selected && m_view->hasFocus();
    const int top = tw(m_list->rowTopTwips(m_row));
    // Offscreen only when the row ends at or above the view's top, or starts at or below its
    // bottom; a partly shown row counts as on screen.
    state.offscreen = top + tw(EventList::kRowHeight) <= 0 || top >= m_view->height();
    return state;
}

void EventRowAccessible::doAction(const QString &name)
{
    if (!isValid())
        return;
    if (name == pressAction()) {
        m_list->chooseRow(m_row);
    } else if (name == setFocusAction()) {
        m_view->setFocus(Qt::OtherFocusReason);
        m_list->moveHighlight(m_row);
    }
}

int EventListAccessible::childCount() const
{
    return m_rows->list()->m_model->rowCount();
}

QAccessibleInterface *EventListAccessible::child(int index) const
{
    return index >= 0 && index < childCount() ? m_rows->interfaceFor(index) : nullptr;
}

int EventListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (int i = 0; i < childCount(); ++i) {
        // interfaceFor makes and registers interfaces for rows not asked for before, so this
        // search can create them.
        if (m_rows->interfaceFor(i) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface *EventListAccessible::childAt(int x, int y) const
{
    // rowAt gives -1 on a rule between rows, on a day's heading or below the last row, and child
    // then returns nullptr.
    return child(m_rows->list()->rowAt(widget()->mapFromGlobal(QPoint(x, y))));
}

QAccessibleInterface *EventListAccessible::focusChild() const
{
    return widget()->hasFocus() ? child(m_rows->list()->highlightedRow()) : nullptr;
}

QString EventListAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return QStringLiteral("Events");
    return QAccessibleWidget::text(t);
}

} // namespace tidemark
