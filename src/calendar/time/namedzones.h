// The zones that head the zone list, above its 32 fixed rows: the computer's
// own zone and the financial centres, each following its place's own clock
// rules; and the zone a user has chosen, a row or one of these.
#pragma once

#include "calendar/time/zonetable.h"
#include "settings/settingsfile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

namespace tidemark {

// The saved name of the computer's own zone.
inline QString localZoneName()
{
    return QLatin1String(kZoneLocal);
}

struct NamedZone
{
    const char *name;  // "local" or the zone's IANA name
    const char *place; // UTF-8
};

inline constexpr int kNamedZones = 19;

// Named zone i, 0 ("local") to kNamedZones - 1, in list order; nullptr outside.
const NamedZone *namedZone(int i);

class ZoneChoice
{
public:
    // Nothing chosen.
    ZoneChoice() = default;
    // Row 0 to 31 of the zone table; nothing outside.
    static ZoneChoice row(int row);
    // "local", or an IANA name this computer knows; nothing for any other text.
    static ZoneChoice named(const QString &name);
    // Entry i of the zone list: the named zones, the heading (nothing), then
    // the 32 rows.
    static ZoneChoice listEntry(int i);

    bool isValid() const { return m_row >= 0 || !m_name.isEmpty(); }
    bool isNamed() const { return !m_name.isEmpty(); }
    bool isLocal() const { return m_name == localZoneName(); }
    // 0 to 31; -1 for a named zone or nothing.
    int fixedRow() const { return m_row; }
    // What the settings keep: "local" or the IANA name; empty for a row.
    QString name() const { return m_name; }
    // The entry of the zone list; -1 for a named zone the list does not hold.
    int listIndex() const;

    // "New York", "This computer's time zone"; a row's header caption.
    QString place() const;
    // A row's list caption; a named zone's place with its offset at now and
    // its clock rules: "(GMT -4 now) New York (local clock rules)", "(GMT 0
    // now) This computer's time zone (Europe/London rules)".
    QString listCaption(const QDateTime &now) const;
    // What the header and the zone-dependent texts name: a row's header
    // caption; a named zone's list caption.
    QString headerCaption(const QDateTime &now) const;

    // The offsets for one conversion: the computer's zone is read at this call.
    ZoneOffsets offsets() const;

    bool operator==(const ZoneChoice &other) const { return m_row == other.m_row && m_name == other.m_name; }

private:
    // i of namedZone(i); -1 for a row or a zone the list does not hold.
    int namedIndex() const;

    int m_row = -1;
    QString m_name;
    QTimeZone m_zone; // a named zone other than "local"
};

// The zone list: the zones that follow clock rules first, as those are the
// ones that stay right all year; then a heading that nobody can pick; then
// the fixed rows, whose offsets never move. A row's number (what "GMT" keeps)
// is its place under the heading, never its place in the list.
inline constexpr int kZoneListHeading = kNamedZones;
inline constexpr int kZoneListFirstRow = kZoneListHeading + 1;
inline constexpr int kZoneListEntries = kZoneListFirstRow + kTimeZoneRows;

// The heading's text: it says why the rows below it are set apart.
QString zoneListHeading();

// Caption i of the zone list, a named zone's offset as of now; empty outside.
QString zoneListCaption(int i, const QDateTime &now);
// The captions of the zone list, offsets of the named zones as of now.
QStringList zoneListCaptions(const QDateTime &now);

} // namespace tidemark
