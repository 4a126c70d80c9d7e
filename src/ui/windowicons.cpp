#include "ui/windowicons.h"

#include "ui/resources.h"

#include <QIcon>
#include <QWidget>

namespace tidemark {

namespace {
constexpr int kSmallIconSize = 16;
constexpr int kLargeIconSize = 32;
} // namespace

QPixmap LoadIconImage(const QString &groupName, bool small)
{
    const QIcon icon = windowIconGroup(groupName);
    const int size = small ? kSmallIconSize : kLargeIconSize;
    // Only an image drawn at exactly this size counts; QIcon would otherwise
    // scale whatever it has.
    if (icon.isNull() || !icon.availableSizes().contains(QSize(size, size)))
        return QPixmap();
    return icon.pixmap(QSize(size, size));
}

QWidget *GetTopOwner(QWidget *window)
{
    if (!window)
        return nullptr;
    QWidget *current = window->window();
    while (QWidget *owner = current->parentWidget())
        current = owner->window();
    return current;
}

void SetWindowIcons(QWidget *window, const QString &groupName, bool alsoOwner)
{
    if (!window)
        return;
    QWidget *owner = alsoOwner ? GetTopOwner(window) : nullptr;
    if (LoadIconImage(groupName, false).isNull() || LoadIconImage(groupName, true).isNull())
        return;
    const QIcon icon = windowIconGroup(groupName);
    window->setWindowIcon(icon);
    if (owner && owner != window)
        owner->setWindowIcon(icon);
}

} // namespace tidemark
