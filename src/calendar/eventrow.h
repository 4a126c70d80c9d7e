// One line of the event list as a value (N_EVENTS), the impact colours and
// the line a row puts on the clipboard.
#pragma once

#include <QString>
#include <QStringList>

namespace tidemark {

// Colours are 0xRRGGBB so that the model can hand them out without QtGui.
inline constexpr quint32 kButtonFaceColour = 0xF0F0F0;
inline constexpr quint32 kListRuleColour = 0x404040;

// What one row of the event list shows. The texts are as the user reads them
// (the table's doubled ampersands already single).
struct N_EVENTS
{
    QString StrCountryName = QStringLiteral("XXX");
    QString StrEventsTitle = QStringLiteral("XXXXXXXXXXXXXXXXXXXXXXXXXXX");
    QString StrEventsTimeDate = QStringLiteral("XXX,XXXX,XXXX");
    bool struck = false;
    quint32 BackColor = kButtonFaceColour;

    bool operator==(const N_EVENTS &) const = default;
};

// The strip colour for an impact text; only the listed spellings are known,
// everything else is white.
quint32 impactColour(const QString &impact);

// The five boxes of the impact legend. An impact text belongs to the box
// whose colour impactColour gives it; every other text (white rows included)
// belongs to Unknown.
enum class ImpactClass { High, Medium, Low, Holiday, Unknown };
inline constexpr int kImpactClasses = 5;
ImpactClass impactClassOf(const QString &impact);
// "High", "Medium", "Low", "Holiday", "Unknown": the names settings and
// command lines use.
QString impactClassName(ImpactClass impact);
// A name of impactClassName in any case; false for any other text.
bool impactClassFromName(const QString &name, ImpactClass *impact);

// A set of impact classes as bits (1 << class).
using ImpactSet = unsigned;
inline constexpr ImpactSet impactBit(ImpactClass impact)
{
    return 1u << unsigned(impact);
}
// The names of a set, in legend order; and back, ignoring unknown names.
QStringList impactSetNames(ImpactSet set);
ImpactSet impactSetFromNames(const QStringList &names);

// "country    time    title", each text exactly as the row shows it.
QString copyEventRowText(const N_EVENTS &row);

} // namespace tidemark
