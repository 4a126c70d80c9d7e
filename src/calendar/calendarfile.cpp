/*
 * Builds an iCalendar file from chosen rows of the event table and writes it to disk.
 * exportCalendarEvents asks for a path and calls writeCalendarFile, which calls
 * formatCalendarFile. formatCalendarFile loads libical at run time through ical(), gives every
 * table row a stable UID, sorts each chosen row into a timed event, an all-day event or a row to
 * leave out, and serializes one VCALENDAR. The file is replaced atomically. calendarFileStatus
 * turns the outcome into a one-line report.
 */
#include "calendar/calendarfile.h"

#include "calendar/feed/feedparser.h"
#include "identity/identity.h"
#include "platform/clock.h"
#include "platform/messageboxes.h"
#include "platform/programpaths.h"
#include "platform/safefiles.h"
#include "platform/savedialogs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QUrl>
#include <libical/ical.h>
#include <optional>

namespace tidemark {

namespace {

// libical is opened the first time a calendar file is made: linked, it would
// be loaded and relocated at every start of the program.
#define TIDEMARK_ICAL_FUNCTIONS(X)                                                                           \
    X(icaltime_null_time)                                                                                    \
    X(icaltimezone_get_utc_timezone)                                                                         \
    X(icaltime_null_date)                                                                                    \
    X(icalcomponent_free)                                                                                    \
    X(icalcomponent_new)                                                                                     \
    X(icalcomponent_add_property)                                                                            \
    X(icalcomponent_add_component)                                                                           \
    X(icalcomponent_as_ical_string_r)                                                                        \
    X(icalmemory_free_buffer)                                                                                \
    X(icalproperty_new_version)                                                                              \
    X(icalproperty_new_prodid)                                                                               \
    X(icalproperty_new_calscale)                                                                             \
    X(icalproperty_new_uid)                                                                                  \
    X(icalproperty_new_dtstamp)                                                                              \
    X(icalproperty_new_dtstart)                                                                              \
    X(icalproperty_new_dtend)                                                                                \
    X(icalproperty_new_transp)                                                                               \
    X(icalproperty_new_summary)                                                                              \
    X(icalproperty_new_description)                                                                          \
    X(icalproperty_new_url)                                                                                  \
    X(icalproperty_new_categories)                                                                           \
    X(icalproperty_new_action)                                                                               \
    X(icalproperty_new_trigger)                                                                              \
    X(icaldurationtype_from_int)

// For every listed libical function, the X macro makes one pointer typed from the library's own
// declaration, null until it is resolved.
struct Ical
{
#define X(name) decltype(&::name) name = nullptr;
    TIDEMARK_ICAL_FUNCTIONS(X)
#undef X
};

// Null where the library or one of its functions cannot be had.
const Ical *ical()
{
    // A function-local static is set up once, on the first call. A failed load is kept too, so it
    // is never retried.
    static const std::optional<Ical> loaded = []() -> std::optional<Ical> {
        // Asks for major version 3 of the library. Destroying the QLibrary object does not unload
        // the library, so the resolved pointers stay valid.
        QLibrary library(QStringLiteral("ical"), 3);
        if (!library.load())
            return std::nullopt;
        Ical functions;
        bool complete = true;
// Resolves each symbol by name. complete stays true only while every pointer so far is non-null,
// so one missing function makes the whole set unusable.
#define X(name)                                                                                              \
    functions.name = reinterpret_cast<decltype(&::name)>(library.resolve(#name));                            \
    complete = complete && functions.name;
        TIDEMARK_ICAL_FUNCTIONS(X)
#undef X
        if (!complete)
            return std::nullopt;
        return functions;
    }();
    // Points into the static optional, so the pointer stays valid for the rest of the program.
    return loaded ? &*loaded : nullptr;
}

// Timed has a known clock time. AllDay comes from the feed's "All Day" words. None means no usable
// time and counts as left out. OutOfRange is a time the format cannot write.
enum class When { Timed, AllDay, None, OutOfRange };

// A calendar file writes a year in four digits, and the calendar library
// writes no time at all (00000000T000000) for a year after 3000.
bool writable(const QDate &date)
{
    // The check on the lower bound is needed because QDate also allows years below 1. For example,
    // year 3000 passes and year 3001 is rejected.
    return date.isValid() && date.year() >= 1 && date.year() <= 3000;
}

// How the feed gives the event's time, read from its own text: the words
// after the date. A time whose UTC instant (or whose day and the next) a
// calendar file cannot write is out of range.
When whenOf(const EventTable &table, int e)
{
    // value() gives a default instant for an index past the column, so a short column reads as
    // None.
    const EventInstant instant = table.instants.value(e);
    if (!instant.isValid())
        return When::None;
    if (instant.timeKnown)
        return writable(instant.utc.toUTC().date()) ? When::Timed : When::OutOfRange;
    // simplified() collapses runs of blanks, so "<date>   all  day" still yields the words "all
    // day". A text with no blank at all gives empty words and so None, as does "Tentative".
    const QString text = table.feedDateTimes.value(e).simplified();
    const qsizetype gap = text.indexOf(QLatin1Char(' '));
    const QString words = gap < 0 ? QString() : text.mid(gap + 1);
    if (words.compare(QLatin1String("All Day"), Qt::CaseInsensitive) != 0)
        return When::None;
    const QDate day = instant.utc.date();
    // The all-day event ends on the next day, so both days must be writable. The last day of year
    // 3000 is therefore OutOfRange.
    return writable(day) && writable(day.addDays(1)) ? When::AllDay : When::OutOfRange;
}

// Feed text as one TEXT value: "&&" single again, and no control
// characters but the line breaks libical escapes itself.
QByteArray textValue(const QString &stored)
{
    QString text = displayText(stored).trimmed();
    // Tabs, carriage returns and other C0 characters, and DEL (0x7F), each become a blank; only
    // the newline is kept.
    for (QChar &c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\n'))
            c = QLatin1Char(' ');
        else if (c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    return text.toUtf8();
}

// From the instant's own fields: a time_t of the last years the format
// holds comes back from the library as no time at all.
icaltimetype utcTime(const Ical &lib, const QDateTime &instant)
{
    // Copying the fields one by one, instead of going through a time_t, keeps times in the last
    // years the format holds.
    const QDateTime utc = instant.toUTC();
    icaltimetype t = lib.icaltime_null_time();
    t.year = utc.date().year();
    t.month = utc.date().month();
    t.day = utc.date().day();
    t.hour = utc.time().hour();
    t.minute = utc.time().minute();
    t.second = utc.time().second();
    // Setting the UTC zone makes libical write the time as UTC rather than as a floating local
    // time.
    t.zone = lib.icaltimezone_get_utc_timezone();
    return t;
}

icaltimetype dateOnly(const Ical &lib, const QDate &date)
{
    // Starting from the null date makes the value date-only, so DTSTART and DTEND carry no time of
    // day.
    icaltimetype t = lib.icaltime_null_date();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    return t;
}

QString prodId()
{
    return QStringLiteral("-//Tidemark Events developers//") + identity::productName() + QLatin1Char(' ') +
           identity::versionText() + QStringLiteral("//EN");
}

// Frees a libical component when the scope ends, whatever path leaves it.
struct ComponentGuard
{
    // Freeing the calendar also frees every property and every event and alarm added to it, so the
    // one guard releases the whole tree.
    const Ical &lib;
    icalcomponent *component;
    ~ComponentGuard() { lib.icalcomponent_free(component); }
};

} // namespace

// Gives exactly one UID per table row, in row order, so uids.at(e) belongs to row e. The same rows
// give the same UIDs on every export, so calendar programs can recognise events they already
// imported.
QStringList calendarEventUids(const EventTable &table)
{
    QStringList uids;
    uids.reserve(table.count());
    QHash<QString, int> seen;
    for (int e = 0; e < table.count(); ++e) {
        // The 0x1F separator stops fields from running together: country "AB" with title "C" gives
        // a different key from country "A" with title "BC".
        const QString key = table.countries.value(e).trimmed() + QChar(0x1F) +
                            table.titles.value(e).trimmed() + QChar(0x1F) +
                            table.feedDateTimes.value(e).simplified();
        // seen[key]++ returns the earlier count, starting at 0, so two identical rows get ordinals
        // 0 and 1 and therefore different hashes.
        const int ordinal = seen[key]++;
        const QByteArray hash =
            QCryptographicHash::hash((key + QChar(0x1F) + QString::number(ordinal)).toUtf8(),
                                     QCryptographicHash::Sha1)
                .toHex();
        // The SHA-1 hex digest is 40 characters, followed by the "@tidemark-events" suffix.
        uids << QString::fromLatin1(hash) + QStringLiteral("@tidemark-events");
    }
    return uids;
}

CalendarFile formatCalendarFile(const EventTable &table, const QList<int> &events, const QDateTime &stampUtc,
                                int reminderMinutes)
{
    // If libical cannot be loaded, text stays empty, problem says why and all counts stay zero.
    CalendarFile out;
    const Ical *loaded = ical();
    if (!loaded) {
        out.problem = QStringLiteral("libical could not be loaded");
        return out;
    }
    const Ical &lib = *loaded;
    // UIDs are computed over the whole table, not only the chosen rows, so a row's UID does not
    // depend on which rows were picked.
    const QStringList uids = calendarEventUids(table);
    icalcomponent *calendar = lib.icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    const ComponentGuard guard{lib, calendar};
    lib.icalcomponent_add_property(calendar, lib.icalproperty_new_version("2.0"));
    lib.icalcomponent_add_property(calendar, lib.icalproperty_new_prodid(prodId().toUtf8().constData()));
    lib.icalcomponent_add_property(calendar, lib.icalproperty_new_calscale("GREGORIAN"));
    // One DTSTAMP is shared by every event in this file.
    const icaltimetype stamp = utcTime(lib, stampUtc.toUTC());

    for (const int e : events) {
        // Indices outside the table are skipped without being counted. A repeated index is written
        // again, with the same UID.
        if (e < 0 || e >= table.count())
            continue;
        const When when = whenOf(table, e);
        if (when == When::None || when == When::OutOfRange) {
            // The conditional chooses which counter to increment: None adds to leftOut, OutOfRange
            // adds to outOfRange.
            ++(when == When::None ? out.leftOut : out.outOfRange);
            continue;
        }
        const EventInstant instant = table.instants.value(e);
        const QString record = table.records.value(e);
        icalcomponent *event = lib.icalcomponent_new(ICAL_VEVENT_COMPONENT);
        lib.icalcomponent_add_property(event, lib.icalproperty_new_uid(uids.at(e).toUtf8().constData()));
        lib.icalcomponent_add_property(event, lib.icalproperty_new_dtstamp(stamp));
        // A timed event gets only DTSTART. An all-day event gets DTEND on the next day, because
        // DTEND is exclusive.
        if (when == When::Timed) {
            lib.icalcomponent_add_property(event, lib.icalproperty_new_dtstart(utcTime(lib, instant.utc)));
        } else {
            lib.icalcomponent_add_property(event,
                                           lib.icalproperty_new_dtstart(dateOnly(lib, instant.utc.date())));
            lib.icalcomponent_add_property(
                event, lib.icalproperty_new_dtend(dateOnly(lib, instant.utc.date().addDays(1))));
            // A day off for a market takes no one's time.
            lib.icalcomponent_add_property(event, lib.icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        }
        // The summary reads "country: title", and each part is cleaned by textValue.
        const QByteArray summary =
            textValue(table.countries.value(e)) + ": " + textValue(table.titles.value(e));
        lib.icalcomponent_add_property(event, lib.icalproperty_new_summary(summary.constData()));
        const QByteArray impact = textValue(table.impacts.value(e));
        const QByteArray description = "Impact: " + impact +
                                       "\nForecast: " + textValue(recordField(record, u"forecast")) +
                                       "\nPrevious: " + textValue(recordField(record, u"previous"));
        lib.icalcomponent_add_property(event, lib.icalproperty_new_description(description.constData()));
        // A URL is added only if it parses strictly, uses http or https and has a host, so any
        // other scheme, or a bare path, is dropped.
        const QUrl url(displayText(recordField(record, u"url")).trimmed(), QUrl::StrictMode);
        if (url.isValid() &&
            (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
            !url.host().isEmpty())
            lib.icalcomponent_add_property(event, lib.icalproperty_new_url(url.toEncoded().constData()));
        if (!impact.isEmpty())
            lib.icalcomponent_add_property(event, lib.icalproperty_new_categories(impact.constData()));
        // A reminder of 0 or less adds no alarm. For example, 15 minutes gives a trigger of -900
        // seconds, that is, before the start.
        if (reminderMinutes > 0) {
            icalcomponent *alarm = lib.icalcomponent_new(ICAL_VALARM_COMPONENT);
            lib.icalcomponent_add_property(alarm, lib.icalproperty_new_action(ICAL_ACTION_DISPLAY));
            icaltriggertype trigger{};
            // The null time leaves the trigger relative, so the duration is what applies.
            trigger.time = lib.icaltime_null_time();
            trigger.duration = lib.icaldurationtype_from_int(-reminderMinutes * 60);
            lib.icalcomponent_add_property(alarm, lib.icalproperty_new_trigger(trigger));
            lib.icalcomponent_add_property(alarm, lib.icalproperty_new_description(summary.constData()));
            lib.icalcomponent_add_component(event, alarm);
        }
        lib.icalcomponent_add_component(calendar, event);
        ++out.events;
    }

    // libical hands back a buffer that the caller owns and frees. A null result leaves text empty,
    // which writeCalendarFile treats as failure. A calendar with no events still serializes, so
    // its text is not empty.
    char *text = lib.icalcomponent_as_ical_string_r(calendar);
    if (text) {
        out.text = QByteArray(text);
        lib.icalmemory_free_buffer(text);
    }
    return out;
}

CalendarFileOutcome writeCalendarFile(const QString &path, const EventTable &table, const QList<int> &events,
                                      int reminderMinutes)
{
    CalendarFileOutcome out;
    out.path = path;
    const CalendarFile file = formatCalendarFile(table, events, Clock::now(), reminderMinutes);
    out.events = file.events;
    // Both rows without a time and rows out of range are reported in this one count.
    out.leftOut = file.leftOut + file.outOfRange;
    // Nothing is written when there is no text, so an existing file at the path stays as it was.
    if (file.text.isEmpty()) {
        out.reason =
            file.problem.isEmpty() ? QStringLiteral("the calendar could not be built") : file.problem;
        return out;
    }
    // Written aside and renamed over the old file, so a failure midway leaves
    // an earlier export whole.
    const FileWriteResult written = writeFileAtomically(path, file.text);
    out.ok = written.ok;
    out.reason = written.reason;
    return out;
}

QString calendarFileStatus(const CalendarFileOutcome &outcome)
{
    const QString path = QDir::toNativeSeparators(outcome.path);
    if (!outcome.ok)
        return QStringLiteral("Calendar file not saved to %1: %2").arg(path, outcome.reason);
    // For example, 3 events with leftOut 2 gives "3 events saved to P; 2 events left out (no time
    // given)".
    QString text = outcome.events == 1
                       ? QStringLiteral("1 event saved to %1").arg(path)
                       : QStringLiteral("%1 events saved to %2").arg(outcome.events).arg(path);
    if (outcome.leftOut == 1)
        text += QStringLiteral("; 1 event left out (no time given)");
    else if (outcome.leftOut > 1)
        text += QStringLiteral("; %1 events left out (no time given)").arg(outcome.leftOut);
    return text;
}

CalendarFileOutcome exportCalendarEvents(const EventTable &table, const QList<int> &events,
                                         const QString &suggestedName, QWidget *dialogParent,
                                         int reminderMinutes)
{
    SaveRequest request;
    request.title = QStringLiteral("Export to calendar");
    // The suggested file sits in a Calendar folder under the program's writable folder.
    request.suggestedPath = ProgramPaths::writableFolder() + QStringLiteral("/Calendar/") + suggestedName;
    request.filter = QStringLiteral("iCalendar files (*.ics)");
    request.defaultSuffix = QStringLiteral("ics");
    request.parent = dialogParent;
    const QString path = SaveDialogs::ask(request);
    // A cancelled dialog returns an empty path. The caller then gets a default outcome, and
    // nothing is shown.
    if (path.isEmpty())
        return {};
    const CalendarFileOutcome out = writeCalendarFile(path, table, events, reminderMinutes);
    // A warning box appears only on failure. A successful export shows no box here.
    if (!out.ok)
        MessageBoxes::show({identity::applicationTitle(),
                            QStringLiteral("The calendar file could not be saved to\n%1\n\nReason: %2")
                                .arg(QDir::toNativeSeparators(out.path), out.reason),
                            MessageIcon::Warning, MessageButtons::Ok, dialogParent});
    return out;
}

} // namespace tidemark
