/*
 * Maps an impact text to its strip colour and, through that colour, to one of the five legend
 * classes. It also turns classes into names and back, packs them into bit sets, and builds the
 * clipboard line for a row. Because impactClassOf goes through impactColour, a class and its
 * colour always agree. impactSetFromNames works through impactClassFromName, so it accepts names
 * in any case and with blanks around them, and it drops unknown names.
 */
#include "calendar/eventrow.h"

namespace tidemark {

quint32 impactColour(const QString &impact)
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

ImpactClass impactClassOf(const QString &impact)
{
    // The switch reads the colour, not the text, so the classes follow the colour table: "MEDIUM"
    // gives 0xFF8000 and so Medium, while "Medium " is white and falls to Unknown.
    switch (impactColour(impact)) {
    case 0xF52126:
        return ImpactClass::High;
    case 0xFF8000:
        return ImpactClass::Medium;
    case 0xFFFF80:
        return ImpactClass::Low;
    case 0xE0E0E0:
        return ImpactClass::Holiday;
    default:
        return ImpactClass::Unknown;
    }
}

QString impactClassName(ImpactClass impact)
{
    static const char *const kNames[kImpactClasses] = {"High", "Medium", "Low", "Holiday", "Unknown"};
    // The array is indexed by the enum's value, so kNames must keep ImpactClass's declaration
    // order.
    return QLatin1String(kNames[int(impact)]);
}

bool impactClassFromName(const QString &name, ImpactClass *impact)
{
    for (int c = 0; c < kImpactClasses; ++c) {
        if (name.compare(impactClassName(ImpactClass(c)), Qt::CaseInsensitive) == 0) {
            *impact = ImpactClass(c);
            return true;
        }
    }
    return false;
}

QStringList impactSetNames(ImpactSet set)
{
    QStringList names;
    // Classes are walked in enum order, so the names come out in legend order whatever the bits: a
    // set of 0b101 gives High, Low.
    for (int c = 0; c < kImpactClasses; ++c) {
        if (set & impactBit(ImpactClass(c)))
            names << impactClassName(ImpactClass(c));
    }
    return names;
}

ImpactSet impactSetFromNames(const QStringList &names)
{
    ImpactSet set = 0;
    for (const QString &name : names) {
        ImpactClass impact;
        // Trimming lets " low" match Low; a name that matches no class leaves the set as it was.
        if (impactClassFromName(name.trimmed(), &impact))
            set |= impactBit(impact);
    }
    return set;
}

QString copyEventRowText(const N_EVENTS &row)
{
    const QString gap = QStringLiteral("    ");
    return row.StrCountryName + gap + row.StrEventsTimeDate + gap + row.StrEventsTitle;
}

} // namespace tidemark
