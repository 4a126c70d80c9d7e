// The system clipboard, plain text only.
#pragma once

#include <QString>

namespace tidemark {
// Empties the clipboard, then puts the text on it as plain text.
void copyTextToClipboard(const QString &text);
} // namespace tidemark
