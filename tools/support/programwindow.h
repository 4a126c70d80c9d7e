// What the companions that draw the main window share: they name themselves
// as the program, read its settings from a given folder and wait, as a user
// would, until the first week is listed.
#pragma once

#include "calendar/calendarmodel.h"
#include "platform/programpaths.h"
#include "settings/settings.h"
#include "ui/resources.h"

#include <QApplication>
#include <QElapsedTimer>
#include <memory>

namespace tidemark::tools {

// The program's own names, so its settings and files are found where a
// normal start finds them.
inline void nameLikeTheProgram()
{
    QApplication::setApplicationName(QStringLiteral("tidemark-events"));
    QApplication::setOrganizationName(QStringLiteral("tidemark-events"));
    QApplication::setApplicationDisplayName(QString());
}

// The settings file and saved weeks of folder, as if the program were there;
// the settings to hand to the window, which they must outlive.
inline std::unique_ptr<Settings> openProgramFolder(const QString &folder)
{
    ProgramPaths::setProgramFolderOverride(folder, QStringLiteral("tidemark-events"));
    initResources();
    return loadStartSettings();
}

// False when no week is listed within limitMs.
inline bool waitForFirstWeek(const CalendarModel *model, int limitMs = 20000)
{
    QElapsedTimer waited;
    waited.start();
    while (model->isWaiting() || model->rowCount() == 0) {
        if (waited.elapsed() > limitMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

} // namespace tidemark::tools
