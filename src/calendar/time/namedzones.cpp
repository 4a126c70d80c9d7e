#include "calendar/time/namedzones.h"

#include "platform/localzone.h"

namespace tidemark {

namespace {

// West to east, as the fixed rows run. Frankfurt keeps Germany's clock,
// which the zone database names after Berlin.
constexpr NamedZone kNamed[kNamedZones] = {
    {"local", "This computer's time zone"},
    {"America/New_York", "New York"},
    {"America/Chicago", "Chicago"},
    {"America/Toronto", "Toronto"},
    {"America/Sao_Paulo", "S\u00e3o Paulo"},
    {"Europe/London", "London"},
    {"Europe/Berlin", "Frankfurt"},
    {"Europe/Paris", "Paris"},
    {"Europe/Zurich", "Zurich"},
    {"Africa/Johannesburg", "Johannesburg"},
    {"Europe/Moscow", "Moscow"},
    {"Asia/Dubai", "Dubai"},
    {"Asia/Kolkata", "Mumbai"},
    {"Asia/Singapore", "Singapore"},
    {"Asia/Hong_Kong", "Hong Kong"},
    {"Asia/Shanghai", "Shanghai"},
    {"Asia/Tokyo", "Tokyo"},
    {"Australia/Sydney", "Sydney"},
    {"Pacific/Auckland", "Auckland"},
};

// The shape of a zone name ("America/Argentina/Buenos_Aires", "UTC",
// "Etc/GMT+5"): the name becomes a path into the zone database, so nothing
// that could leave it ("..", a leading "/") gets as far as the lookup.
// Checked by hand rather than by a pattern, so that no pattern engine is
// compiled on the way to the first window.
bool looksLikeZoneName(const QString &name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    const auto isAsciiLetter = [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    };
    if (!isAsciiLetter(name.front().unicode()))
        return false;
    bool segmentEmpty = false;
    for (const QChar qc : name) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            if (segmentEmpty)
                return false;
            segmentEmpty = true;
        } else if (isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'+' || c == u':' ||
                   c == u'-') {
            segmentEmpty = false;
        } else {
            return false;
        }
    }
    return !segmentEmpty;
}

// The computer's zone as the system names it ("Europe/Berlin"), or the C
// library's abbreviation where Qt cannot read the zone.
QString computersZoneName(const QDateTime &now)
{
    const QTimeZone zone = systemZoneNow();
    if (zone.isValid())
        return QString::fromUtf8(zone.id());
    return cLibraryZoneAbbreviation(now);
}

} // namespace

const NamedZone *namedZone(int i)
{
    if (i < 0 || i >= kNamedZones)
        return nullptr;
    return &kNamed[i];
}

ZoneChoice ZoneChoice::row(int row)
{
    ZoneChoice choice;
    if (timeZoneRow(row))
        choice.m_row = row;
    return choice;
}

ZoneChoice ZoneChoice::named(const QString &name)
{
    ZoneChoice choice;
    if (name == localZoneName()) {
        choice.m_name = name;
        return choice;
    }
    if (!looksLikeZoneName(name) || !zoneDatabaseHas(name))
        return choice;
    const QTimeZone zone(name.toUtf8());
    if (zone.isValid()) {
        choice.m_name = name;
        choice.m_zone = zone;
    }
    return choice;
}

ZoneChoice ZoneChoice::listEntry(int i)
{
    if (i >= kZoneListFirstRow)
        return row(i - kZoneListFirstRow);
    const NamedZone *zone = namedZone(i);
    return zone ? named(QLatin1String(zone->name)) : ZoneChoice();
}

int ZoneChoice::namedIndex() const
{
    for (int i = 0; i < kNamedZones; ++i) {
        if (!m_name.isEmpty() && m_name == QLatin1String(kNamed[i].name))
            return i;
    }
    return -1;
}

int ZoneChoice::listIndex() const
{
    if (m_row >= 0)
        return kZoneListFirstRow + m_row;
    return namedIndex();
}

QString ZoneChoice::place() const
{
    if (const TimeZoneRow *r = timeZoneRow(m_row))
        return QString::fromLatin1(r->headerCaption);
    if (const NamedZone *zone = namedZone(namedIndex()))
        return QString::fromUtf8(zone->place);
    // A zone the list does not hold, named by hand: its city.
    QString city = m_name.section(QLatin1Char('/'), -1);
    city.replace(QLatin1Char('_'), QLatin1Char(' '));
    return city;
}

QString ZoneChoice::listCaption(const QDateTime &now) const
{
    if (const TimeZoneRow *r = timeZoneRow(m_row))
        return QString::fromLatin1(r->listCaption);
    if (!isNamed())
        return {};
    // Short enough for the list's box and the header above the events.
    const QString rules =
        isLocal() ? computersZoneName(now) + QStringLiteral(" rules") : QStringLiteral("local clock rules");
    return QStringLiteral("(") + gmtOffsetText(offsets().minutesAt(now)) + QStringLiteral(" now) ") +
           place() + QStringLiteral(" (") + rules + QLatin1Char(')');
}

QString ZoneChoice::headerCaption(const QDateTime &now) const
{
    if (const TimeZoneRow *r = timeZoneRow(m_row))
        return QString::fromLatin1(r->headerCaption);
    return listCaption(now);
}

ZoneOffsets ZoneChoice::offsets() const
{
    if (const TimeZoneRow *r = timeZoneRow(m_row))
        return ZoneOffsets(r->offsetMinutes);
    if (isLocal())
        return ZoneOffsets::computersZone();
    if (isNamed())
        return ZoneOffsets(m_zone);
    return ZoneOffsets();
}

QString zoneListCaption(int i, const QDateTime &now)
{
    if (i < 0 || i >= kZoneListEntries)
        return {};
    if (i == kZoneListHeading)
        return zoneListHeading();
    const ZoneChoice choice = ZoneChoice::listEntry(i);
    // Without the zone database the centres still hold their places in the list.
    return choice.isValid()
               ? choice.listCaption(now)
               : QString::fromUtf8(kNamed[i].place) + QStringLiteral(" (not known on this computer)");
}

QString zoneListHeading()
{
    return QStringLiteral("Fixed offsets (these never change for daylight saving):");
}

QStringList zoneListCaptions(const QDateTime &now)
{
    QStringList captions;
    captions.reserve(kZoneListEntries);
    for (int i = 0; i < kZoneListEntries; ++i)
        captions << zoneListCaption(i, now);
    return captions;
}

} // namespace tidemark
