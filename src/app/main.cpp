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
#include <QCoreApplication>

using namespace tidemark;

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("tidemark-events"));
    QCoreApplication::setOrganizationName(QStringLiteral("tidemark-events"));
}

// The modes that only write a file run without windows, so also where no
// display is reachable (over ssh, from an install script).
int runShortcutMode(StartMode mode, int &qtArgc, char **qtArgv)
{
    QCoreApplication app(qtArgc, qtArgv);
    nameApplication();
    // The launcher of a portable copy shows the compiled-in icon; reading it
    // needs the resources, not a display.
    initResources();
    setLauncherIconSource(programIconFile());
    if (mode == StartMode::ProductShortcut)
        createProductShortcut();
    else
        createShellShortcut(getSpecialFolderPath(CSIDL_DESKTOPDIRECTORY));
    return 0;
}

int StartNormal()
{
    loadCommonControls();
    // The window goes with the event loop's last deletions, before the settings.
    const std::unique_ptr<Settings> settings = loadStartSettings();
    MainWindow *window = MainWindow::createProgramWindow(*settings);
    probeFirstFrame(window);
    window->show();
    return QApplication::exec();
}

int runWindowMode(StartMode mode, int &qtArgc, char **qtArgv)
{
    QApplication app(qtArgc, qtArgv);
    nameApplication();
    QApplication::setApplicationDisplayName(QString());
    QApplication::setDesktopFileName(QStringLiteral("tidemark-events"));
    initResources();
    setLauncherIconSource(programIconFile());
    installQtMessageBoxes();
    installQtDesktop();
    installQtSaveDialogs();

    // Only the normal mode reads or writes the settings file.
    switch (mode) {
    case StartMode::Credits:
        showCreditsWindow();
        return QApplication::exec();
    case StartMode::About:
        showAboutWindow();
        return QApplication::exec();
    case StartMode::ProductShortcut:
    case StartMode::DesktopShortcut:
    case StartMode::Normal:
        break;
    }
    return StartNormal();
}

// Qt would take its own options (-reverse, -style ...) out of the command
// line, so the argument text is read from the process's own arguments and Qt
// gets the program name alone.
int DispatchStartMode(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const StartMode mode = startModeFor(argumentText(arguments));
    static char fallbackName[] = "tidemark-events"; // a caller may pass no argument at all
    int qtArgc = 1;
    char *qtArgv[] = {argc > 0 ? argv[0] : fallbackName, nullptr};
    if (mode == StartMode::ProductShortcut || mode == StartMode::DesktopShortcut)
        return runShortcutMode(mode, qtArgc, qtArgv);
    return runWindowMode(mode, qtArgc, qtArgv);
}

} // namespace

int main(int argc, char *argv[])
{
    // A second start of the same executable by the same user ends at once and
    // silently, whatever its command line says, before anything needs a
    // display.
    InstanceLock lock(ProgramPaths::executablePath());
    if (!lock.tryAcquire())
        return 0;
    return DispatchStartMode(argc, argv);
}
