/*
 * Runs the menu's update path: a Yes/No confirmation, then the hand-off file, then the single
 * updater window, whose creation starts the updater or downloads it.
 */
#include "updater/updateflow.h"

#include "identity/identity.h"
#include "platform/messageboxes.h"
#include "platform/programpaths.h"
#include "ui/singlewindow.h"
#include "updater/updatefiles.h"
#include "updater/updaterservers.h"
#include "updater/updaterwindow.h"

namespace tidemark {

void startUpdate()
{
    const MessageAnswer answer = MessageBoxes::show({identity::applicationTitle() + QStringLiteral(" Update"),
                                                     QStringLiteral("Proceed with download update ?"),
                                                     MessageIcon::None, MessageButtons::YesNo});
    // Any answer but Yes leaves the hand-off file as it was.
    if (answer != MessageAnswer::Yes)
        return;
    QString error;
    if (!writeUpdateConfig(linkPageUrl(), ProgramPaths::baseName(), &error)) {
        // The updater reads what to fetch from this file; started without it,
        // it would end this program and update nothing.
        MessageBoxes::show({QString(), QStringLiteral("The update cannot start: ") + error,
                            MessageIcon::Critical, MessageButtons::Ok});
        return;
    }
    showUpdaterWindow();
}

UpdaterWindow *showUpdaterWindow()
{
    // The QPointer clears itself when the window is destroyed, so the next call builds a new
    // window.
    static QPointer<UpdaterWindow> window;
    return showSingleWindow(window, [] { return new UpdaterWindow; });
}

} // namespace tidemark
