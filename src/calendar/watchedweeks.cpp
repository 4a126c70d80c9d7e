/*
 * Gathers the event tables that notifications look in. input puts the week on screen first when
 * its news type is among those asked for, then adds this week's and next week's saved copy of each
 * type. copyOf parses each copy once and caches it by file path, parsing again only when the
 * file's modification time or size changes, and refuses a copy whose address differs from the one
 * the settings give now.
 */
#include "calendar/watchedweeks.h"

#include "calendar/calendarmodel.h"
#include "calendar/feed/feedcopies.h"
#include "calendar/feed/feedparser.h"
#include "calendar/time/zonetable.h"

#include <QFileInfo>

namespace tidemark {

QStringList WatchedWeeks::shownCurrencies(const CalendarModel &model)
{
    return model.currencies();
}

QString WatchedWeeks::zoneName(const ZoneChoice &zone)
{
    if (zone.isLocal())
        return QStringLiteral("local time");
    if (zone.isNamed())
        return zone.place();
    if (const TimeZoneRow *row = timeZoneRow(zone.fixedRow()))
        return gmtOffsetText(row->offsetMinutes);
    return QStringLiteral("GMT");
}

const EventTable *WatchedWeeks::copyOf(int newsType, int week)
{
    const FeedCopies *copies = m_model.session()->copies();
    const QString address = m_model.session()->addressFor(newsType, week);
    // A blank address means no feed is set for that type and week, so no copy counts.
    if (!copies || address.trimmed().isEmpty())
        return nullptr;
    const QString path = copies->pathFor(newsType, week);
    const QFileInfo file(path);
    if (!file.exists()) {
        // The cache entry of a deleted file is dropped, so a file made later is parsed afresh.
        m_parsed.remove(path);
        return nullptr;
    }
    Parsed &parsed = m_parsed[path];
    // A new entry starts with size -1, so it is always parsed the first time. A failed load leaves
    // the address empty, which never matches the non-blank address.
    if (parsed.modified != file.lastModified() || parsed.size != file.size()) {
        parsed = Parsed{file.lastModified(), file.size(), QString(), EventTable()};
        FeedCopy copy;
        if (copies->load(newsType, week, &copy) == FeedCopies::Load::Loaded) {
            parsed.address = copy.address;
            parseFeed(bytesToText(copy.bytes), parsed.table);
        }
    }
    // A copy of an address the settings no longer name is not that feed.
    return parsed.address == address ? &parsed.table : nullptr;
}

PlannerInput WatchedWeeks::input(const QList<int> &newsTypes)
{
    PlannerInput input;
    const ZoneChoice &zone = m_model.zones()->zone();
    input.zone = zoneName(zone);
    input.shownCurrencies = shownCurrencies(m_model);
    // An empty list stands for the shown type. If no type is shown either, the input holds only
    // the zone and currencies.
    const QList<int> types =
        newsTypes.isEmpty() && m_model.newsType() >= 0 ? QList<int>{m_model.newsType()} : newsTypes;
    // The week on screen first: it is as fresh as any copy, and fresher
    // where no copy could be saved.
    if (types.contains(m_model.newsType()))
        input.weeks.append(WatchedWeek{m_model.newsType(), m_model.week(), m_model.table()});
    const ZoneOffsets offsets = zone.offsets();
    for (const int type : types) {
        for (const int week : {CalendarModel::ThisWeek, CalendarModel::NextWeek}) {
            const EventTable *copy = copyOf(type, week);
            if (!copy || copy->isEmpty())
                continue;
            WatchedWeek watched{type, week, *copy};
            // Only the week appended here is converted, so the cached table keeps its unconverted
            // times for the next call.
            convertEventTimes(watched.table, offsets);
            input.weeks.append(std::move(watched));
        }
    }
    return input;
}

} // namespace tidemark
