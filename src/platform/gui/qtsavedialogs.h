// The save-dialog service's real face: QFileDialog.
#pragma once

namespace tidemark {
void installQtSaveDialogs();
} // namespace tidemark
