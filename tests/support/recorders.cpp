/*
 * Each recorder installs a handler that captures this when it is built and installs an empty
 * handler when it goes, so it must outlive every call made while it is in place. A request is
 * recorded before whileOpen runs, and only then is the next queued answer, or the default,
 * returned.
 */
#include "support/recorders.h"

namespace tidemark::test {

MessageRecorder::MessageRecorder()
{
    MessageBoxes::setHandler([this](const MessageRequest &r) {
        shown.append(r);
        if (whileOpen)
            whileOpen(r);
        if (!answers.isEmpty())
            return answers.takeFirst();
        return r.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    });
}

MessageRecorder::~MessageRecorder()
{
    MessageBoxes::setHandler({});
}

DesktopRecorder::DesktopRecorder()
{
    Desktop::setOpenHandler([this](const QUrl &url) {
        opened.append(url);
        return openResult;
    });
    Desktop::setStartHandler([this](const StartRequest &r) {
        started.append(r);
        return startResult;
    });
}

DesktopRecorder::~DesktopRecorder()
{
    Desktop::setOpenHandler({});
    Desktop::setStartHandler({});
}

} // namespace tidemark::test
