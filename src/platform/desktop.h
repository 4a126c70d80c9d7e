// Opening documents, folders and addresses with the desktop, and starting
// programs. Paths and addresses always travel as one argument, never pasted
// into a command line. Tests replace both with recorders.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace tidemark {

struct StartRequest
{
    QString program;          // full path, one argument
    QStringList arguments;    // each one argument
    QString workingDirectory; // empty: the program's folder
    bool minimized = false;   // a hint; desktops outside Windows may ignore it
};

class Desktop
{
public:
    using OpenHandler = std::function<bool(const QUrl &)>;
    using StartHandler = std::function<bool(const StartRequest &)>;

    // Asks the desktop to open a document, folder or web address.
    static bool open(const QUrl &url);
    static bool openPath(const QString &localPath);
    // Starts a program as a new, detached process.
    static bool start(const StartRequest &request);

    // The program installs the desktop opener at start (it needs QtGui);
    // tests install recorders. The default starter uses QProcess.
    static void setOpenHandler(OpenHandler handler);
    static void setStartHandler(StartHandler handler);
};

} // namespace tidemark
