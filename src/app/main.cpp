// The program's entry: one running copy per user and executable, then the
// start mode that the command line chooses.
#include "about/aboutwindow.h"
#include "about/creditswindow.h"
#include "app/startmode.h"
#include "chrome/mainwindow.h"
#include "menubar/programshortcuts.h"
#include "platform/commoncontrols.h"
#include "platform/gui/qtdesktop.h"
#include "platform/gui/qtmessageboxes.h"
#include "platform/gui/qtsavedialogs.h"
#include "platform/instancelock.h"
#include "platform/programpaths.h"
#include "platform/shortcuts.h"
#include "settings/settings.h"
#include "ui/firstframe.h"
#include "ui/resources.h"

#include <QApplication>
#include <memory>

using namespace tidemark;

namespace {

int StartNormal()
{
    LoadCommonControls();
    LoadAppSettings();
    // The window deletes itself on close; the event loop ends with it.
    auto *window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    probeFirstFrame(window);
    window->show();
    return QApplication::exec();
}

int DispatchStartMode(const QString &text)
{
    // Only the normal mode reads or writes the settings file.
    switch (startModeFor(text)) {
    case StartMode::ProductShortcut:
        CreateProductShortcut();
        return 0;
    case StartMode::DesktopShortcut:
        CreateShellShortcut(GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY));
        return 0;
    case StartMode::Credits:
        showCreditsWindow();
        return QApplication::exec();
    case StartMode::About:
        showAboutWindow();
        return QApplication::exec();
    case StartMode::Normal:
        break;
    }
    return StartNormal();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tidemark-events"));
    QApplication::setOrganizationName(QStringLiteral("tidemark-events"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setDesktopFileName(QStringLiteral("tidemark-events"));

    // A second start of the same executable by the same user ends at once and
    // silently, whatever its command line says.
    InstanceLock lock(ProgramPaths::executablePath());
    if (!lock.tryAcquire())
        return 0;

    initResources();
    installQtMessageBoxes();
    installQtDesktop();
    installQtSaveDialogs();

    return DispatchStartMode(argumentText(QApplication::arguments()));
}
