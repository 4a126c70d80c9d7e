// The message-box service's real face: QMessageBox.
#pragma once

namespace tidemark {
// Installs the QMessageBox handler into MessageBoxes.
void installQtMessageBoxes();
// Ends every box that waits for an answer now, as if the user had closed it
// (Ok, or No where the box asks Yes or No). The calls that opened them
// return once control comes back to their boxes' event loops.
void endOpenMessageBoxes();
} // namespace tidemark
