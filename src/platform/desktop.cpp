/*
 * Holds one replaceable opener and one replaceable starter in function-local statics. open refuses
 * when no opener is installed, while start falls back to a detached QProcess when no starter is.
 */
#include "platform/desktop.h"

#include <QFileInfo>
#include <QProcess>

namespace tidemark {

namespace {
Desktop::OpenHandler &openHandler()
{
    static Desktop::OpenHandler h;
    return h;
}
Desktop::StartHandler &startHandler()
{
    static Desktop::StartHandler h;
    return h;
}
} // namespace

bool Desktop::open(const QUrl &url)
{
    // Until an opener is installed, for example by installQtDesktop, every open answers false.
    if (!openHandler() || !url.isValid())
        return false;
    return openHandler()(url);
}

bool Desktop::openPath(const QString &localPath)
{
    return open(QUrl::fromLocalFile(localPath));
}

bool Desktop::start(const StartRequest &request)
{
    if (startHandler())
        return startHandler()(request);
    // An empty working directory means the program's own folder: "/opt/x/run" starts in "/opt/x".
    const QString dir = request.workingDirectory.isEmpty() ? QFileInfo(request.program).absolutePath()
                                                           : request.workingDirectory;
    return QProcess::startDetached(request.program, request.arguments, dir);
}

void Desktop::setOpenHandler(OpenHandler handler)
{
    openHandler() = std::move(handler);
}
void Desktop::setStartHandler(StartHandler handler)
{
    startHandler() = std::move(handler);
}

} // namespace tidemark
