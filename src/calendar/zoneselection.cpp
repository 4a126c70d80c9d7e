/*
 * Keeps which time zone the calendar uses. m_listIndex points into the zone list, whose
 * kZoneListEntries entries may be followed by one extra slot for a named zone the list lacks, and
 * m_zone holds the zone applied. changeRow, changeZone, selectListEntry and restore set the index,
 * call apply to copy a valid entry into m_zone, save it to settings and emit changed. Unknown
 * zones and failed writes are reported through statusReported.
 */
#include "calendar/zoneselection.h"

#include "platform/clock.h"
#include "settings/settingsfile.h"

namespace tidemark {

namespace {

QString unknownZoneText(const QString &name)
{
    return QStringLiteral("Time zone \"") + name + QStringLiteral("\" is not known on this computer");
}

} // namespace

ZoneSelection::ZoneSelection(QObject *parent) : QObject(parent) {}

QStringList ZoneSelection::listCaptions() const
{
    const QDateTime now = Clock::now();
    QStringList captions;
    for (int i = 0; i < listCount(); ++i)
        captions << listCaption(i, now);
    return captions;
}

int ZoneSelection::listCount() const
{
    // The extra slot exists only after a named zone outside the list has been chosen.
    return kZoneListEntries + (m_extraZone.isValid() ? 1 : 0);
}

QString ZoneSelection::listCaption(int i, const QDateTime &now) const
{
    if (i == kZoneListEntries && m_extraZone.isValid())
        return m_extraZone.listCaption(now);
    return zoneListCaption(i, now);
}

QString ZoneSelection::selectedCaption(const QDateTime &now) const
{
    return listEntry(m_listIndex).listCaption(now);
}

ZoneChoice ZoneSelection::listEntry(int i) const
{
    if (i == kZoneListEntries && m_extraZone.isValid())
        return m_extraZone;
    // A negative index gives a default ZoneChoice, which apply takes only if it is valid.
    return i >= 0 ? ZoneChoice::listEntry(i) : ZoneChoice();
}

void ZoneSelection::apply()
{
    const ZoneChoice chosen = listEntry(m_listIndex);
    // An invalid entry leaves the zone applied before in place.
    if (chosen.isValid())
        m_zone = chosen;
}

void ZoneSelection::changeRow(int row)
{
    // -1 is accepted and means no list entry; any other row outside the table is ignored without a
    // signal.
    if (row < -1 || row >= kTimeZoneRows)
        return;
    m_listIndex = row < 0 ? -1 : ZoneChoice::row(row).listIndex();
    m_notice.clear();
    apply();
    save();
    Q_EMIT changed(true);
}

bool ZoneSelection::changeZone(const QString &name)
{
    const ZoneChoice choice = ZoneChoice::named(name);
    if (!choice.isValid()) {
        // An unknown name changes neither the selection nor the settings.
        Q_EMIT statusReported(unknownZoneText(name));
        return false;
    }
    selectNamed(choice);
    apply();
    save();
    Q_EMIT changed(true);
    return true;
}

void ZoneSelection::selectListEntry(int i)
{
    const ZoneChoice entry = listEntry(i);
    // Fixed-offset entries go through changeRow and named ones through changeZone, so each is
    // saved under its own key.
    if (entry.fixedRow() >= 0) {
        changeRow(entry.fixedRow());
        return;
    }
    if (entry.isValid()) {
        changeZone(entry.name());
        return;
    }
    // A centre the zone database lacks, or the heading: the list goes back
    // to the zone applied.
    if (const NamedZone *zone = namedZone(i))
        Q_EMIT statusReported(unknownZoneText(QLatin1String(zone->name)));
    // changed(false) lets the list show the zone still applied.
    Q_EMIT changed(false);
}

void ZoneSelection::restore(const QString &savedName, int gmtRow)
{
    const QString name = savedName.trimmed();
    if (name.isEmpty()) {
        changeRow(gmtRow);
        return;
    }
    const ZoneChoice choice = ZoneChoice::named(name);
    if (choice.isValid()) {
        selectNamed(choice);
        apply();
        Q_EMIT changed(true);
        return;
    }
    // A bad row with an unknown name changes nothing and emits nothing.
    if (gmtRow < -1 || gmtRow >= kTimeZoneRows)
        return;
    // The row is applied and saved as changeRow would, but the named zone
    // stays in the file for a computer that knows it.
    m_listIndex = gmtRow < 0 ? -1 : ZoneChoice::row(gmtRow).listIndex();
    apply();
    save(KeepSavedName);
    // The notice is kept after the signal, and the next changeRow or selectNamed clears it.
    m_notice = unknownZoneText(name) + QStringLiteral("; times are shown in ") +
               listEntry(m_listIndex).listCaption(Clock::now());
    Q_EMIT statusReported(m_notice);
    Q_EMIT changed(true);
}

void ZoneSelection::selectNamed(const ZoneChoice &choice)
{
    m_notice.clear();
    m_listIndex = choice.listIndex();
    // A named zone that is not in the list takes the extra slot, replacing any zone held there
    // before.
    if (m_listIndex < 0) {
        m_extraZone = choice;
        m_listIndex = kZoneListEntries;
    }
}

void ZoneSelection::save(SavedName savedName)
{
    // Without settings nothing is stored and no error is reported.
    if (!m_settings)
        return;
    FileWriteResult saved;
    if (m_zone.isNamed() && m_listIndex >= 0 && row() < 0) {
        // "GMT" keeps the last row chosen, for a build that knows only rows.
        saved = m_settings->set(Settings::Key::Zone, m_zone.name());
    } else {
        // The row's own number, whatever its place in the list.
        saved = m_settings->set(Settings::Key::Gmt, QString::number(row()));
        if (saved && savedName == ReplaceSavedName)
            saved = m_settings->remove(Settings::Key::Zone);
    }
    // Only the first failing write is reported; if writing Gmt fails, removing Zone is not
    // attempted.
    if (!saved)
        Q_EMIT statusReported(QStringLiteral("Time zone not saved: ") + saved.reason);
}

} // namespace tidemark
