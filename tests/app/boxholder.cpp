// A stand-in for an older copy that waits in a message box: it opens the
// program's main window the way the normal start does, with its settings in
// the folder given as the only argument, then a real modal box on that
// window. Its standard output tells the test what happens, line by line.
#include "chrome/mainwindow.h"
#include "platform/gui/qtmessageboxes.h"
#include "platform/messageboxes.h"
#include "platform/programpaths.h"
#include "settings/settings.h"
#include "ui/resources.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

using namespace tidemark;

namespace {
void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    ProgramPaths::setProgramFolderOverride(QString::fromLocal8Bit(argv[1]),
                                           QStringLiteral("tidemark-events"));
    initResources();
    installQtMessageBoxes();
    // The window goes with the event loop's last deletions, before the settings.
    const std::unique_ptr<Settings> settings = loadStartSettings();
    MainWindow *window = MainWindow::createProgramWindow(*settings);
    window->show();
    QObject::connect(window, &QObject::destroyed, [] { say("window gone"); });
    QTimer::singleShot(0, window, [window] {
        // Runs inside the box's own event loop.
        QTimer::singleShot(0, [] { say(QApplication::activeModalWidget() ? "box open" : "no box"); });
        MessageBoxes::information(QStringLiteral("Waiting for an answer"), window);
        say("box ended");
    });
    return QApplication::exec();
}
