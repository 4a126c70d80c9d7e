// Windows that exist at most once: opening one that is already open only
// brings it forward. Such windows have no owner and never block the others.
#pragma once

#include <QPointer>
#include <QWidget>

namespace tidemark {

// Shows the window of type W held in slot, creating it with factory() when it
// is not open; returns it. The window deletes itself when closed.
template <typename W, typename Factory> W *showSingleWindow(QPointer<W> &slot, Factory factory)
{
    if (!slot) {
        slot = factory();
        slot->setAttribute(Qt::WA_DeleteOnClose);
        slot->show();
    } else {
        if (slot->isMinimized())
            slot->showNormal();
        slot->show();
    }
    slot->raise();
    slot->activateWindow();
    return slot;
}

} // namespace tidemark
