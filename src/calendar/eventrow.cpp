#include "calendar/eventrow.h"

namespace tidemark {

quint32 ImpactColour(const QString &impact)
{
    // Exact spellings only: "High " or "hIgh" stay white, as the feed never
    // writes them and a guess would hide a broken feed.
    struct Entry
    {
        const char16_t *text;
        quint32 colour;
    };
    static constexpr Entry kColours[] = {
        {u"High", 0xF52126},    {u"high", 0xF52126},    {u"HIGH", 0xF52126},    {u"Medium", 0xFF8000},
        {u"medium", 0xFF8000},  {u"MEDIUM", 0xFF8000},  {u"Low", 0xFFFF80},     {u"low", 0xFFFF80},
        {u"LOW", 0xFFFF80},     {u"Holiday", 0xE0E0E0}, {u"holiday", 0xE0E0E0}, {u"HOLIDAY", 0xE0E0E0},
        {u"Unknown", 0xFFC0FF},
    };
    for (const Entry &entry : kColours) {
        if (impact == QStringView(entry.text))
            return entry.colour;
    }
    return 0xFFFFFF;
}

QString CopyEventRowText(const N_EVENTS &row)
{
    const QString gap = QStringLiteral("    ");
    return row.StrCountryName + gap + row.StrEventsTimeDate + gap + row.StrEventsTitle;
}

} // namespace tidemark
