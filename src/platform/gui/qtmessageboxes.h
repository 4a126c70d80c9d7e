// The message-box service's real face: QMessageBox.
#pragma once

namespace tidemark {
// Installs the QMessageBox handler into MessageBoxes.
void installQtMessageBoxes();
} // namespace tidemark
