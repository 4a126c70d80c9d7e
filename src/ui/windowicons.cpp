/*
 * Looks up a named icon group and gives it to a window, and on request to the top of its owner
 * chain. This happens only when the group holds exact 16 and 32 pixel images.
 */
#include "ui/windowicons.h"

#include "ui/resources.h"

#include <QIcon>
#include <QWidget>

namespace tidemark {

namespace {
constexpr int kSmallIconSize = 16;
constexpr int kLargeIconSize = 32;

// Only an image drawn at exactly this size counts; QIcon would otherwise
// scale whatever it has.
QPixmap exactImage(const QIcon &icon, bool small)
{
    const int size = small ? kSmallIconSize : kLargeIconSize;
    // availableSizes lists only the sizes added to the icon, so a 24-pixel image cannot stand in
    // for 16.
    if (icon.isNull() || !icon.availableSizes().contains(QSize(size, size)))
        return QPixmap();
    return icon.pixmap(QSize(size, size));
}

} // namespace

QPixmap loadIconImage(const QString &groupName, bool small)
{
    return exactImage(windowIconGroup(groupName), small);
}

QWidget *getTopOwner(QWidget *window)
{
    if (!window)
        return nullptr;
    QWidget *current = window->window();
    // Each step goes from a window to the window its parent widget lies in, until one has no
    // parent.
    while (QWidget *owner = current->parentWidget())
        current = owner->window();
    return current;
}

void setWindowIcons(QWidget *window, const QString &groupName, bool alsoOwner)
{
    if (!window)
        return;
    QWidget *owner = alsoOwner ? getTopOwner(window) : nullptr;
    const QIcon icon = windowIconGroup(groupName);
    // Both sizes are checked before anything is set, so a missing size changes neither window.
    if (exactImage(icon, false).isNull() || exactImage(icon, true).isNull())
        return;
    window->setWindowIcon(icon);
    if (owner && owner != window)
        owner->setWindowIcon(icon);
}

} // namespace tidemark
