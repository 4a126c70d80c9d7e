/*
 * Every message box goes through one handler kept in a function-local static: show() fills in a
 * missing title and passes the request on, and the shortcuts build Ok requests; until setHandler()
 * runs, show() returns Failed.
 */
#include "platform/messageboxes.h"

#include "identity/identity.h"

namespace tidemark {

namespace {
MessageBoxes::Handler &handler()
{
    static MessageBoxes::Handler h;
    return h;
}
} // namespace

MessageAnswer MessageBoxes::show(const MessageRequest &request)
{
    if (!handler())
        return MessageAnswer::Failed;
    MessageRequest r = request;
    // Only a null title is replaced, so an empty but non-null title shows a box without one.
    if (r.title.isNull())
        r.title = identity::applicationTitle();
    return handler()(r);
}

MessageAnswer MessageBoxes::information(const QString &text, QWidget *parent)
{
    return show({QString(), text, MessageIcon::Information, MessageButtons::Ok, parent});
}

MessageAnswer MessageBoxes::plain(const QString &text, QWidget *parent)
{
    return show({QString(), text, MessageIcon::None, MessageButtons::Ok, parent});
}

void MessageBoxes::setHandler(Handler h)
{
    handler() = std::move(h);
}

} // namespace tidemark
