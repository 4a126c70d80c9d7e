/*
 * Stateless helpers that the windows call from their event filters, menu building and growing
 * layouts.
 */
#include "ui/widgetkit.h"

#include "ui/fonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

namespace tidemark {

QString menuCaption(QString text)
{
    // Example: "R&D" becomes "R&&D", which the menu shows as R&D.
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

bool isLeftClick(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const auto *widget = qobject_cast<QWidget *>(watched);
    // A release outside the widget's rectangle, after the pointer left it, is not a click.
    return mouse->button() == Qt::LeftButton && widget &&
           widget->rect().contains(mouse->position().toPoint());
}

bool pressDefaultButton(QKeyEvent *event, QPushButton *button)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    button->click();
    return true;
}

QSize growthBeyondMinimum(const QWidget *widget)
{
    // Negative parts become zero: size 300x200 with minimum 320x180 gives 0x20.
    return (widget->size() - widget->minimumSize()).expandedTo(QSize(0, 0));
}

} // namespace tidemark
