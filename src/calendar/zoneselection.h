// The zone the calendar's times are shown in: the user's choice from the zone
// list, the list itself, and keeping the choice across restarts.
#pragma once

#include "calendar/time/namedzones.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tidemark {

class Settings;

class ZoneSelection : public QObject
{
    Q_OBJECT

public:
    explicit ZoneSelection(QObject *parent = nullptr);

    // Where the choice is kept (not owned); none: it is not kept.
    void useSettings(Settings &settings) { m_settings = &settings; }

    // The named zones with their offsets now, the heading, the 32 rows, and
    // a named zone chosen by hand that the list does not hold.
    QStringList listCaptions() const;
    // The same list one entry at a time, offsets as of now: its length, and
    // entry i's caption.
    int listCount() const;
    QString listCaption(int i, const QDateTime &now) const;

    // Selects, applies and saves the zone row (-1 to 31); other rows change
    // nothing. A saved named zone gives way to the row.
    void changeRow(int row);
    // Selects, applies and saves a named zone: "local" or an IANA name. A
    // name the computer does not know changes nothing, says so and gives false.
    bool changeZone(const QString &name);
    // The zone list's pick: entry i, a row or a named zone; the heading
    // changes nothing.
    void selectListEntry(int i);
    // The start's choice: the saved named zone where there is one and the
    // computer knows it, else the "GMT" row. A named zone that falls back
    // stays saved (another computer may know it), and a notice says so.
    void restore(const QString &savedName, int gmtRow);

    // The selected row, 0 to 31; -1 when none or a named zone is selected.
    int row() const
    {
        return m_listIndex >= kZoneListFirstRow && m_listIndex < kZoneListEntries
                   ? m_listIndex - kZoneListFirstRow
                   : -1;
    }
    // The selected entry of the list (listCaptions); -1 for none.
    int listIndex() const { return m_listIndex; }
    // The list caption of the selected entry, offsets as of now.
    QString selectedCaption(const QDateTime &now) const;
    // The zone the times are converted into; nothing until one is applied.
    const ZoneChoice &zone() const { return m_zone; }
    // Why the saved named zone is not the one applied; empty once the user
    // picks a zone.
    QString notice() const { return m_notice; }

Q_SIGNALS:
    // The selection changed, or went back to the zone applied (the list
    // must show it again). applied: zone() was set anew, the times move.
    void changed(bool applied);
    // A zone not known, or not saved.
    void statusReported(const QString &text);

private:
    Settings *m_settings = nullptr;
    enum SavedName { ReplaceSavedName, KeepSavedName };
    // A named zone into [Tidemark]; a row into "GMT", and away with the named
    // zone unless it is to be kept.
    void save(SavedName savedName = ReplaceSavedName);
    void selectNamed(const ZoneChoice &choice);
    void apply();
    ZoneChoice listEntry(int i) const;

    int m_listIndex = -1;
    ZoneChoice m_zone;
    // A named zone from the settings that the list does not hold: the list
    // gains an entry for it after its own.
    ZoneChoice m_extraZone;
    QString m_notice;
};

} // namespace tidemark
