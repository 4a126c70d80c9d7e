// Ending the whole program at once, for the hand-off to the updater.
#pragma once

#include <functional>

namespace tidemark {

class ProgramExit
{
public:
    using Handler = std::function<void(int exitCode)>;

    // Ends the program now: no window is closed, no closing or unloading
    // logic runs, no destructor of a live object. Only a replaced handler
    // (a test) returns, so callers return right after calling this.
    static void now(int exitCode = 0);

    // Tests install a double; an empty handler restores the real ending.
    static void setHandler(Handler handler);
};

} // namespace tidemark
