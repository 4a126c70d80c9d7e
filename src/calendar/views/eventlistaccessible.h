// The event list as assistive technology reads it: the drawn rows view
// (PIC_SCROLL) as a list whose items are the rows.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>

namespace tidemark {

class EventList;

// The rows draw no widget of their own, so their accessible interfaces are
// made on first demand and kept in Qt's cache under ids held here; they go
// whenever the rows are rebuilt and with the view that holds this.
class EventRowInterfaces
{
public:
    EventRowInterfaces(QWidget *view, EventList *list) : m_view(view), m_list(list) {}
    ~EventRowInterfaces() { forgetAll(); }
    EventRowInterfaces(const EventRowInterfaces &) = delete;
    EventRowInterfaces &operator=(const EventRowInterfaces &) = delete;

    EventList *list() const { return m_list; }
    QAccessibleInterface *interfaceFor(int row);
    void forgetAll();
    // Tells assistive technology that the rows' texts changed in place.
    void announceTexts();

private:
    QWidget *m_view;
    EventList *m_list;
    QHash<int, QAccessible::Id> m_ids;
};

// One row of the list for assistive technology.
class EventRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    EventRowAccessible(QWidget *view, EventList *list, int row) : m_view(view), m_list(list), m_row(row) {}

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }

    // Pressing a row chooses it, as a click does; setting the focus moves the
    // keyboard highlight there.
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &name) override;

private:
    QWidget *m_view;
    EventList *m_list;
    int m_row;
};

// PIC_SCROLL as a list whose items are the rows.
class EventListAccessible : public QAccessibleWidget
{
public:
    EventListAccessible(QWidget *view, EventRowInterfaces *rows)
        : QAccessibleWidget(view, QAccessible::List), m_rows(rows)
    {
    }

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    QString text(QAccessible::Text t) const override;

private:
    EventRowInterfaces *m_rows;
};

} // namespace tidemark
