// The program's identity: the values that several windows show or use.
#pragma once

#include <QString>

namespace tidemark::identity {

inline constexpr int versionMajor = TIDEMARK_VERSION_MAJOR;
inline constexpr int versionMinor = TIDEMARK_VERSION_MINOR;
inline constexpr int versionRevision = TIDEMARK_VERSION_PATCH;

// Title of every message box that names none of its own.
inline QString applicationTitle()
{
    return QStringLiteral("LL - Tidemark Events");
}
inline QString productName()
{
    return QStringLiteral("Tidemark Events");
}
// Stored with each "&" doubled, as the labels of the original resource did;
// views that show it turn "&&" back into "&".
inline QString fileDescription()
{
    return QStringLiteral("Ledger Lantern - Tidemark Events");
}
inline QString comments()
{
    return QStringLiteral("Ledger Lantern - Tidemark Events");
}
inline QString companyName()
{
    return QStringLiteral("Tidemark Events developers");
}
inline QString legalCopyright()
{
    return QStringLiteral("Copyright (C) 2026 the Tidemark Events developers");
}
// Keys the product-family table of the shortcut code.
inline QString trademarkCode()
{
    return QStringLiteral("LLTE-1");
}
inline QString versionText()
{
    return QString::number(versionMajor) + QLatin1Char('.') + QString::number(versionMinor) +
           QLatin1Char('.') + QString::number(versionRevision);
}
// Desktop-file ID used for launchers and the installed entry.
inline QString desktopFileId()
{
    return QStringLiteral("tidemark-events.desktop");
}

} // namespace tidemark::identity
