// The program's entry: one instance per user and executable, then the start mode.
#include "app/startmode.h"
#include "platform/gui/qtdesktop.h"
#include "platform/gui/qtmessageboxes.h"
#include "platform/instancelock.h"
#include "platform/programpaths.h"

#include <QApplication>

using namespace tidemark;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tidemark-events"));
    QApplication::setOrganizationName(QStringLiteral("tidemark-events"));

    InstanceLock lock(ProgramPaths::executablePath());
    if (!lock.tryAcquire())
        return 0; // an earlier copy runs: end at once, silently

    installQtMessageBoxes();
    installQtDesktop();

    switch (startModeFor(argumentText(QApplication::arguments()))) {
    default:
        break;
    }
    return 0;
}
