// The weeks the notifications look in: the saved copies of the news types
// chosen for them and the week on screen, whatever the screen shows, with
// their times in the zone shown.
#pragma once

#include "calendar/notificationplanner.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tidemark {

class CalendarModel;
class ZoneChoice;

class WatchedWeeks
{
public:
    // model: the calendar whose copies, zone and filter count (not owned).
    explicit WatchedWeeks(const CalendarModel &model) : m_model(model) {}

    // newsTypes: 0 to 3; empty: the news type shown. Both weeks of each,
    // since the copy of next week becomes the current week when it comes.
    PlannerInput input(const QList<int> &newsTypes);

    // The currencies the user chose to show; empty when every event is shown.
    static QStringList shownCurrencies(const CalendarModel &model);
    // How an announcement names the zone: "New York", "local time", "GMT -5".
    static QString zoneName(const ZoneChoice &zone);

private:
    // A copy is read again only when its file changed.
    struct Parsed
    {
        QDateTime modified;
        qint64 size = -1;
        QString address;
        EventTable table; // times not converted
    };
    const EventTable *copyOf(int newsType, int week);

    const CalendarModel &m_model;
    QHash<QString, Parsed> m_parsed;
};

} // namespace tidemark
