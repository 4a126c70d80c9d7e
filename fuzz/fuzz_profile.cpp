// Fuzzes the profile reader and writer: any bytes read without harm, and a
// value written into them reads back as written while other sections keep
// theirs.
#include "platform/inifile.h"

#include <cstdint>
#include <cstdlib>

using namespace tidemark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString section = QStringLiteral("QEV");
    bool found = false;
    inifile::valueIn(content, section, QStringLiteral("GMT"), &found);
    const QString otherBefore = inifile::valueIn(content, QStringLiteral("Other"), QStringLiteral("key"));

    const QString value = QStringLiteral("value ") + QString::number(size);
    const QString address = QStringLiteral("https://example.test/a?b=c");
    const QByteArray written = inifile::withValues(
        content, section, {{QStringLiteral("GMT"), value}, {QStringLiteral("FFXML"), address}});
    if (inifile::valueIn(written, section, QStringLiteral("GMT"), &found) != value || !found)
        std::abort();
    if (inifile::valueIn(written, QStringLiteral("qev"), QStringLiteral("ffxml")) != address)
        std::abort();
    if (inifile::valueIn(written, QStringLiteral("Other"), QStringLiteral("key")) != otherBefore)
        std::abort();
    // Writing what is there already changes nothing.
    if (inifile::withValues(written, section, {{QStringLiteral("GMT"), value}}) != written)
        std::abort();
    return 0;
}
