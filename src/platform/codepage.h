// The system code page: the ANSI code page on Windows, the locale's on Linux.
#pragma once

#include <QByteArray>
#include <QString>

namespace tidemark::codepage {
QString toText(const QByteArray &bytes);
QByteArray fromText(const QString &text);
} // namespace tidemark::codepage
