// Every window takes its title-bar and task-switcher icons from a named icon group.
#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

namespace tidemark {

// Gives `window` the icon group `name` (16, 24, 32 and 48 pixels), and with
// alsoOwner the top-most window of its owner chain too. An unknown name sets
// nothing anywhere: the windows keep the icons they had.
void setWindowIcons(QWidget *window, const QString &groupName, bool alsoOwner);

// One image of the group at the size the desktop uses for a window's small
// (16 pixels) or large (32 pixels) icon; a null pixmap when the group or the
// size is missing.
QPixmap loadIconImage(const QString &groupName, bool small);

// The top-most window of the owner chain: a top-level window's owner is the
// window its parent widget lies in. A window without an owner is its own.
QWidget *getTopOwner(QWidget *window);

} // namespace tidemark
