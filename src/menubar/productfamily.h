// The product-family folder that groups the maker's programs in the menu.
#pragma once

#include <QString>

namespace tidemark {

// The folder name for a trademark code; the empty text for a code we do not
// know. Compared exactly, letter case included.
QString productFolderNameFor(const QString &trademarkCode);
// The folder name of this program ("LedgerLantern").
QString productFolderName();

} // namespace tidemark
