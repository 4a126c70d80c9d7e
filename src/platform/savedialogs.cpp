/*
 * Keeps one process-wide handler in a function-local static; ask forwards to it and answers empty
 * without one.
 */
#include "platform/savedialogs.h"

namespace tidemark {

namespace {
SaveDialogs::Handler &handler()
{
    static SaveDialogs::Handler h;
    return h;
}
} // namespace

QString SaveDialogs::ask(const SaveRequest &request)
{
    return handler() ? handler()(request) : QString();
}

void SaveDialogs::setHandler(Handler h)
{
    handler() = std::move(h);
}

} // namespace tidemark
