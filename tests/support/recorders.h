// Recorders that stand in for message boxes, the desktop opener and the
// process starter, so no test blocks on a dialog or starts a real program.
#pragma once

#include "platform/desktop.h"
#include "platform/messageboxes.h"

#include <QList>
#include <QUrl>

namespace tidemark::test {

class MessageRecorder
{
public:
    MessageRecorder();  // installs itself
    ~MessageRecorder(); // uninstalls
    QList<MessageRequest> shown;
    // Answers handed out in order; when empty, Ok (or Yes for a yes/no box).
    QList<MessageAnswer> answers;
    // Called while a box is "open" (inside the modal call), for re-entrancy tests.
    std::function<void(const MessageRequest &)> whileOpen;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
};

class DesktopRecorder
{
public:
    DesktopRecorder();  // installs itself for both open and start
    ~DesktopRecorder(); // uninstalls
    QList<QUrl> opened;
    QList<StartRequest> started;
    bool openResult = true;
    bool startResult = true;
};

} // namespace tidemark::test
