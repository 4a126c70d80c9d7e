#include "platform/programexit.h"

#include <cstdio>
#include <cstdlib>

namespace tidemark {

namespace {
ProgramExit::Handler &handler()
{
    static ProgramExit::Handler h;
    return h;
}
} // namespace

void ProgramExit::now(int exitCode)
{
    if (handler()) {
        handler()(exitCode);
        return;
    }
    // Leaving through the event loop (QCoreApplication::exit) would unwind
    // main(): windows get destroyed, aboutToQuit handlers and pending
    // downloads run, all while the updater we just started may already be
    // replacing our files. quick_exit ends the process without any of that
    // (only at_quick_exit handlers run; we register none). Nothing is lost:
    // every file the program writes is complete and in place before this
    // point, and the instance lock left behind is recognised as stale by its
    // dead process id at the next start. Only stdio buffers need a flush.
    std::fflush(nullptr);
    std::quick_exit(exitCode);
}

void ProgramExit::setHandler(Handler h)
{
    handler() = std::move(h);
}

} // namespace tidemark
