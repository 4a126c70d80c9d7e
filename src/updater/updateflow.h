// The update hand-off as the menus start it: confirm, write the hand-off
// file, open the updater window.
#pragma once

namespace tidemark {

class UpdaterWindow;

// Asks "Proceed with download update ?"; on Yes writes "UPDATE.CFG" and opens
// the updater window. A hand-off file that cannot be written is reported and
// nothing else happens.
void startUpdate();

// Opens the updater window, or brings the open one forward.
UpdaterWindow *showUpdaterWindow();

} // namespace tidemark
