/*
 * Converts between Qt text and bytes in the system's local 8-bit encoding.
 */
#include "platform/codepage.h"

namespace tidemark::codepage {
QString toText(const QByteArray &bytes)
{
    return QString::fromLocal8Bit(bytes);
}
QByteArray fromText(const QString &text)
{
    return text.toLocal8Bit();
}
} // namespace tidemark::codepage
