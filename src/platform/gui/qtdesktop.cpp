/*
 * Installs QDesktopServices::openUrl as the opener behind Desktop::open, passing its result
 * straight back.
 */
#include "platform/gui/qtdesktop.h"

#include "platform/desktop.h"

#include <QDesktopServices>

namespace tidemark {

void installQtDesktop()
{
    Desktop::setOpenHandler([](const QUrl &url) { return QDesktopServices::openUrl(url); });
}

} // namespace tidemark
