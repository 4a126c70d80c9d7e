/*
 * Decides which calendar events to announce, when, and records what was announced.
 * NotificationOptions turns the user's settings text into lead times, impacts, currencies and news
 * types, and writes them back. NotificationPlanner::dueAt walks each watched week through
 * forEachWatched, keeps events whose lead time has been reached but not logged, and groups them by
 * minute and lead into DueNotification values whose summary and body give the text. check pulls
 * input from the provider, logs and saves every covered lead before emitting due, then sets its
 * ClockAlarm to nextDueAt. Log entries are an eventKey plus lead minutes, and save drops events
 * older than seven days.
 */
#include "calendar/notificationplanner.h"

#include "calendar/feed/feedparser.h"
#include "platform/clock.h"
#include "platform/clockalarm.h"
#include "platform/safefiles.h"
#include "settings/settingsfile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <utility>

namespace tidemark {

namespace {

constexpr qint64 kMsPerMinute = 60000;
// save drops entries whose event instant is more than this many days before the now it is given.
constexpr qint64 kLogKeepDays = 7;
// eventKey joins instant, country and title with this character; save reads only the first section
// back as the instant.
const QChar kKeySeparator = QLatin1Char('|');

// One log entry per event and lead: the key, a newline, then the minutes, e.g. key + "\n15". save
// splits at the last newline, so a newline inside a title stays in the key.
QString entryOf(const QString &key, int leadMinutes)
{
    return key + QLatin1Char('\n') + QString::number(leadMinutes);
}

// Trimmed and case-insensitive, so " high " counts. A high event at its last lead makes its
// notification critical.
bool isHigh(const QString &impact)
{
    return impact.trimmed().compare(QLatin1String("High"), Qt::CaseInsensitive) == 0;
}

// The event's instant when it can be announced at all: a clock time, a
// chosen impact, columns complete.
QDateTime announceableInstant(const EventTable &table, int e, const NotificationOptions &options)
{
    // Every column that dueAt reads must reach e. An event with a short column is left unannounced
    // rather than read out of range.
    if (e >= table.instants.size() || e >= table.impacts.size() || e >= table.converted.size() ||
        e >= table.countries.size() || e >= table.records.size())
        return {};
    const EventInstant &when = table.instants.at(e);
    // Without a clock time (All Day, Tentative) or a title there is no moment or name to announce.
    if (!when.isValid() || !when.timeKnown || table.titles.at(e).isEmpty())
        return {};
    if (!options.notifiesImpact(table.impacts.at(e)))
        return {};
    return when.utc;
}

// The parts between commas, semicolons and ASCII blanks. Split by hand
// rather than by a pattern, so that no pattern engine is compiled on the way
// to the first window.
QStringList leadMinuteParts(const QString &text)
{
    QStringList parts;
    qsizetype begin = 0;
    // i runs one past the end so that the last part is flushed.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end) {
            const QChar c = text.at(i);
            // The separators are comma, semicolon, space and the control characters from tab to
            // carriage return. Any other character lengthens the current part.
            if (c != u',' && c != u';' && c != u' ' && (c < u'\t' || c > u'\r'))
                continue;
        }
        // Adjacent separators give no empty part, so "15,,5" yields "15" and "5".
        if (i > begin)
            parts.append(text.mid(begin, i - begin));
        begin = i + 1;
    }
    return parts;
}

// The lead times that apply to an event: those in force when it was first
// announced and still chosen; all chosen ones for an event not announced.
QList<int> leadsFor(const QString &key, const NotificationOptions &options, const NotificationLog &log)
{
    const QList<int> plan = log.plan(key);
    // An event never announced uses every lead time chosen now.
    if (plan.isEmpty())
        return options.leadMinutes;
    QList<int> leads;
    // Keeps the order of options.leadMinutes and drops leads added since the first announcement.
    // With plan 30,15 and options 60,15,5 the result is 15.
    for (const int lead : options.leadMinutes) {
        if (plan.contains(lead))
            leads.append(lead);
    }
    return leads;
}

QString codeOf(const QString &country)
{
    // " usd " gives "USD", and "EURUSD" gives "EUR". notifiesCurrency compares the result with
    // three-letter codes.
    return country.trimmed().left(3).toUpper();
}

// Calls visit(week, e, key) for every event that may be announced, once
// each: the first week that holds it wins.
template <typename Visit>
void forEachWatched(const PlannerInput &input, const NotificationOptions &options, Visit visit)
{
    // A key seen in an earlier week of input.weeks is skipped in later ones.
    QSet<QString> seen;
    for (const WatchedWeek &week : input.weeks) {
        for (int e = 0; e < week.table.count(); ++e) {
            if (!announceableInstant(week.table, e, options).isValid() ||
                !options.notifiesCurrency(week.table.countries.at(e), input.shownCurrencies))
                continue;
            const QString key = NotificationPlanner::eventKey(week.table, e);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            visit(week, e, key);
        }
    }
}

// "Forex" of "Forex News": what a user types for a news type.
QString newsTypeWord(int type)
{
    // type indexes kNewsTypeCaptions, so callers keep it from 0 to kNewsTypes - 1.
    return QString::fromLatin1(kNewsTypeCaptions[type]).section(QLatin1Char(' '), 0, 0);
}

} // namespace

// ---- options ----

QStringList NotificationOptions::impactChoices()
{
    return {QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low"),
            QStringLiteral("Holiday")};
}

// "5, 15;60 15" gives 60, 15, 5: duplicates are dropped and the list is sorted longest first. On
// failure *minutes is left untouched and *error names the bad part.
bool NotificationOptions::parseLeadMinutes(const QString &text, QList<int> *minutes, QString *error)
{
    QList<int> found;
    for (const QString &part : leadMinuteParts(text)) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < kMinLeadMinutes || value > kMaxLeadMinutes) {
            if (error)
                *error = QStringLiteral("\"%1\" is not a lead time: give whole minutes from %2 to %3, "
                                        "separated by commas.")
                             .arg(part)
                             .arg(kMinLeadMinutes)
                             .arg(kMaxLeadMinutes);
            return false;
        }
        if (!found.contains(value))
            found.append(value);
    }
    // Text with no parts, even blank text, fails.
    if (found.isEmpty()) {
        if (error)
            *error = QStringLiteral("Give at least one lead time in minutes, such as 15.");
        return false;
    }
    std::sort(found.begin(), found.end(), std::greater<int>());
    if (minutes)
        *minutes = found;
    return true;
}

QString NotificationOptions::leadMinutesText(const QList<int> &minutes)
{
    QStringList parts;
    for (const int m : minutes)
        parts.append(QString::number(m));
    return parts.join(QStringLiteral(", "));
}

NotificationOptions NotificationOptions::fromSettings(const Settings &settings)
{
    using Key = Settings::Key;
    NotificationOptions options;
    options.enabled = settings.flag(Key::Notify);
    // Stored text that does not parse falls back to the setting's default.
    if (!parseLeadMinutes(settings.text(Key::NotifyLeadMinutes), &options.leadMinutes))
        parseLeadMinutes(Settings::defaultOf(Key::NotifyLeadMinutes), &options.leadMinutes);
    options.impacts = settings.list(Key::NotifyImpacts);
    options.sound = settings.flag(Key::NotifySound);
    if (!parseCurrencies(settings.text(Key::NotifyCurrencies), &options.currencyChoice, &options.currencies))
        parseCurrencies(Settings::defaultOf(Key::NotifyCurrencies), &options.currencyChoice,
                        &options.currencies);
    // A bad stored news-type list becomes empty rather than falling back to a default.
    if (!parseNewsTypes(settings.text(Key::NotifyNewsTypes), &options.newsTypes))
        options.newsTypes.clear();
    return options;
}

bool NotificationOptions::save(Settings &settings, QString *error) const
{
    using Key = Settings::Key;
    // All six keys go to the settings in one set call, and a failure's reason goes to *error.
    const FileWriteResult saved =
        settings.set({{Key::Notify, Settings::flagText(enabled)},
                      {Key::NotifyLeadMinutes, leadMinutesText(leadMinutes)},
                      {Key::NotifyImpacts, Settings::listText(Key::NotifyImpacts, impacts)},
                      {Key::NotifySound, Settings::flagText(sound)},
                      {Key::NotifyCurrencies, currenciesText(currencyChoice, currencies)},
                      {Key::NotifyNewsTypes, newsTypesText(newsTypes)}});
    if (!saved && error)
        *error = saved.reason;
    return saved.ok;
}

// The whole text "shown" or "all", in any case, selects that choice and clears codes. Otherwise
// each part must be three ASCII letters, e.g. "usd, EUR usd" gives Listed with USD, EUR. choice
// and codes must not be null, and on failure neither is written.
bool NotificationOptions::parseCurrencies(const QString &text, Currencies *choice, QStringList *codes,
                                          QString *error)
{
    const QString whole = text.trimmed();
    if (whole.compare(QLatin1String("shown"), Qt::CaseInsensitive) == 0 ||
        whole.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        *choice = whole.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0 ? Currencies::All
                                                                                : Currencies::Shown;
        codes->clear();
        return true;
    }
    QStringList found;
    for (const QString &part : leadMinuteParts(text)) {
        // A non-ASCII letter or a code of any other length rejects the whole text.
        const bool letters = part.size() == 3 && std::all_of(part.begin(), part.end(), [](QChar c) {
                                 return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
                             });
        if (!letters) {
            if (error)
                *error = QStringLiteral("\"%1\" is not a currency: give three-letter codes such as USD, "
                                        "separated by commas, or \"shown\" or \"all\".")
                             .arg(part);
            return false;
        }
        if (!found.contains(part.toUpper()))
            found.append(part.toUpper());
    }
    if (found.isEmpty()) {
        if (error)
            *error = QStringLiteral("Give at least one currency, such as USD, or \"shown\" or \"all\".");
        return false;
    }
    *choice = Currencies::Listed;
    *codes = found;
    return true;
}

QString NotificationOptions::currenciesText(Currencies choice, const QStringList &codes)
{
    if (choice == Currencies::All)
        return QStringLiteral("all");
    // Listed with no codes is written as "shown", which parseCurrencies reads back as Shown.
    if (choice == Currencies::Listed && !codes.isEmpty())
        return codes.join(QStringLiteral(", "));
    return QStringLiteral("shown");
}

// Unlike the other parsers, empty text succeeds with an empty list. Each part is matched against
// the first word of a caption, so "Energy News" gives Energy. The result is sorted ascending, and
// types must not be null.
bool NotificationOptions::parseNewsTypes(const QString &text, QList<int> *types, QString *error)
{
    QList<int> found;
    for (const QString &part : leadMinuteParts(text)) {
        int type = -1;
        for (int t = 0; t < kNewsTypes; ++t) {
            if (part.compare(newsTypeWord(t), Qt::CaseInsensitive) == 0)
                type = t;
        }
        // "News" of a caption written whole ("Energy News") says nothing.
        if (part.compare(QLatin1String("News"), Qt::CaseInsensitive) == 0)
            continue;
        if (type < 0) {
            if (error)
                *error = QStringLiteral("\"%1\" is not a news type: give Forex, Energy, Metal or Crypto, "
                                        "separated by commas.")
                             .arg(part);
            return false;
        }
        if (!found.contains(type))
            found.append(type);
    }
    std::sort(found.begin(), found.end());
    *types = found;
    return true;
}

QString NotificationOptions::newsTypesText(const QList<int> &types)
{
    QStringList words;
    for (const int t : types) {
        if (t >= 0 && t < kNewsTypes)
            words.append(newsTypeWord(t));
    }
    return words.join(QStringLiteral(", "));
}

bool NotificationOptions::notifiesCurrency(const QString &country, const QStringList &shown) const
{
    // Listed compares against its own codes; Shown and All use the currencies shown.
    const QStringList &wanted = currencyChoice == Currencies::Listed ? currencies : shown;
    // An empty list to compare against lets every currency through.
    if (currencyChoice == Currencies::All || wanted.isEmpty())
        return true;
    return wanted.contains(codeOf(country), Qt::CaseInsensitive);
}

int NotificationOptions::lastLead() const
{
    // The shortest lead time, which is the last warning before an event; 0 when none is chosen.
    return leadMinutes.isEmpty() ? 0 : *std::min_element(leadMinutes.begin(), leadMinutes.end());
}

bool NotificationOptions::notifiesImpact(const QString &impact) const
{
    const QString wanted = impact.trimmed();
    // An event with no impact text is never announced, whatever impacts are chosen.
    if (wanted.isEmpty())
        return false;
    return std::any_of(impacts.begin(), impacts.end(), [&wanted](const QString &chosen) {
        return chosen.compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

// ---- what an announcement says ----

QString timeLeftText(qint64 secondsLeft)
{
    // Rounds up to whole minutes, never below 1: 61 s gives "2 min", 3600 s "1 h", 3660 s "1 h 1
    // min".
    const qint64 minutes = std::max<qint64>(1, (secondsLeft + 59) / 60);
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0)
        return QStringLiteral("%1 h").arg(hours);
    return QStringLiteral("%1 h %2 min").arg(hours).arg(rest);
}

QString DueEvent::name() const
{
    return country.isEmpty() ? title : country + QStringLiteral(" · ") + title;
}

QString DueNotification::minuteKey() const
{
    // Two notifications share this text only when they fall in the same UTC minute.
    return at.toUTC().toString(Qt::ISODate);
}

QString DueNotification::summary() const
{
    if (events.size() == 1)
        return events.first().name() + QStringLiteral(" in ") + timeLeftText(events.first().secondsLeft);
    // Several events share one minute, so the first event's clock stands for all of them.
    return QStringLiteral("%1 events at %2 (%3)").arg(events.size()).arg(events.first().clock, zone);
}

QString DueNotification::body() const
{
    QStringList lines;
    if (events.size() == 1) {
        const DueEvent &event = events.first();
        lines << QStringLiteral("Time: ") + event.when + QStringLiteral(" (") + zone + QLatin1Char(')')
              << QStringLiteral("Impact: ") + event.impact;
        if (!event.forecast.isEmpty())
            lines << QStringLiteral("Forecast: ") + event.forecast;
        if (!event.previous.isEmpty())
            lines << QStringLiteral("Previous: ") + event.previous;
        return lines.join(QLatin1Char('\n'));
    }
    for (const DueEvent &event : events) {
        // After kMostLines event lines, one more line counts the rest. With kMostLines + 3 events
        // that line reads "and 3 more".
        if (lines.size() == kMostLines) {
            lines << QStringLiteral("and %1 more").arg(events.size() - kMostLines);
            break;
        }
        lines << event.name() + QStringLiteral(" (") + event.impact + QStringLiteral(") in ") +
                     timeLeftText(event.secondsLeft);
    }
    return lines.join(QLatin1Char('\n'));
}

// ---- the log ----

NotificationLog::NotificationLog(QString file) : m_file(std::move(file)) {}

QString NotificationLog::load()
{
    // Cleared first, so a failed read leaves an empty log. The return value is the read failure's
    // reason, empty on success or with no file.
    m_entries.clear();
    if (m_file.isEmpty())
        return {};
    const FileReadResult file = readOwnFile(m_file, kStateFileLimit);
    if (!file.ok())
        return file.reason;
    // Text that is not a JSON object gives no entries.
    const QJsonArray entries = QJsonDocument::fromJson(file.bytes).object().value(u"notified").toArray();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString key = entry.value(u"event").toString();
        const int lead = entry.value(u"lead").toInt();
        QList<int> plan;
        for (const QJsonValue &minutes : entry.value(u"plan").toArray()) {
            if (minutes.toInt() > 0)
                plan.append(minutes.toInt());
        }
        // Entries without an event key or with a lead of zero or less are dropped. Plan minutes of
        // zero or less were already skipped.
        if (!key.isEmpty() && lead > 0)
            add(key, lead, plan);
    }
    return {};
}

bool NotificationLog::save(const QDateTime &nowUtc, QString *error)
{
    // Only the present week matters: an event more than a week old can never
    // be announced again.
    const QDateTime oldest = nowUtc.addDays(-kLogKeepDays);
    QJsonArray entries;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // The lead follows the last newline (see entryOf).
        const qsizetype newline = it->lastIndexOf(QLatin1Char('\n'));
        const QString key = it->left(newline);
        const QDateTime at = QDateTime::fromString(key.section(kKeySeparator, 0, 0), Qt::ISODate);
        // An entry whose instant does not parse is kept, because its age cannot be told.
        if (at.isValid() && at < oldest) {
            // Each entry of a key shares its instant, so the key's plan goes with them.
            m_plans.remove(key);
            it = m_entries.erase(it);
            continue;
        }
        QJsonArray plan;
        for (const int lead : m_plans.value(key))
            plan.append(lead);
        entries.append(QJsonObject{{QStringLiteral("event"), key},
                                   {QStringLiteral("lead"), it->mid(newline + 1).toInt()},
                                   {QStringLiteral("plan"), plan}});
        ++it;
    }
    // Pruning happens even when there is no file; only the write is skipped.
    if (m_file.isEmpty())
        return true;
    // The file's folder is made first so that the write has somewhere to go.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    const FileWriteResult written = writeFileAtomically(
        m_file, QJsonDocument(QJsonObject{{QStringLiteral("notified"), entries}}).toJson());
    if (!written && error)
        *error = written.reason;
    return written.ok;
}

bool NotificationLog::contains(const QString &key, int leadMinutes) const
{
    return m_entries.contains(entryOf(key, leadMinutes));
}

void NotificationLog::add(const QString &key, int leadMinutes, const QList<int> &plan)
{
    m_entries.insert(entryOf(key, leadMinutes));
    // The first plan recorded for a key stays, so later lead choices never change which leads an
    // announced event keeps.
    if (!plan.isEmpty() && !m_plans.contains(key))
        m_plans.insert(key, plan);
}

// ---- the planner ----

NotificationPlanner::NotificationPlanner(InputProvider input, const QString &logFile, QObject *parent)
    : QObject(parent), m_input(std::move(input)), m_log(logFile), m_alarm(new ClockAlarm(this))
{
    // A load failure is kept rather than raised, and the planner starts with an empty log.
    m_logProblem = m_log.load();
    connect(m_alarm, &ClockAlarm::fired, this, &NotificationPlanner::check);
}

void NotificationPlanner::setOptions(const NotificationOptions &options)
{
    m_options = options;
    // New options take effect at once: a check may announce events that are now due.
    reschedule();
}

QString NotificationPlanner::eventKey(const EventTable &table, int e)
{
    // An index out of range gives an empty key. An invalid instant leaves the key's first field
    // empty.
    if (e < 0 || e >= table.count() || e >= table.instants.size() || e >= table.countries.size())
        return {};
    const QDateTime at = table.instants.at(e).utc;
    return (at.isValid() ? at.toUTC().toString(Qt::ISODate) : QString()) + kKeySeparator +
           table.countries.at(e) + kKeySeparator + table.titles.at(e);
}

int NotificationPlanner::findEvent(const EventTable &table, const QString &key)
{
    // A linear search by key, or -1 when no event matches; the index of a logged event can change
    // when the table is downloaded again.
    for (int e = 0; e < table.count(); ++e) {
        if (eventKey(table, e) == key)
            return e;
    }
    return -1;
}

QList<DueNotification> NotificationPlanner::dueAt(const PlannerInput &input,
                                                  const NotificationOptions &options, const QDateTime &nowUtc,
                                                  const NotificationLog &log)
{
    QList<DueNotification> due;
    // Disabled or with no valid clock, nothing is due.
    if (!options.enabled || !nowUtc.isValid())
        return due;
    forEachWatched(input, options, [&](const WatchedWeek &week, int e, const QString &key) {
        const EventTable &table = week.table;
        const QDateTime at = table.instants.at(e).utc;
        const qint64 msLeft = nowUtc.msecsTo(at);
        // Begun: too late for any warning.
        if (msLeft <= 0)
            return;
        const QList<int> leads = leadsFor(key, options, log);
        QList<int> reached;
        // Every lead whose moment has passed. With leads 60,15,5 and the event 10 minutes off,
        // reached is 60 and 15.
        for (const int lead : leads) {
            if (msLeft <= lead * kMsPerMinute)
                reached.append(lead);
        }
        if (reached.isEmpty())
            return;
        // Only the latest moment reached counts: once it was announced, the
        // earlier ones it passed are old news.
        const int shortest = *std::min_element(reached.begin(), reached.end());
        if (log.contains(key, shortest))
            return;

        DueEvent n;
        n.newsType = week.newsType;
        n.week = week.week;
        n.event = e;
        n.key = key;
        // check logs every reached lead, so an event first seen 10 minutes before is never
        // announced later for 60.
        n.covered = reached;
        n.plan = leads;
        // Rounded up to whole seconds, so timeLeftText never shows less time than is left.
        n.secondsLeft = (msLeft + 999) / 1000;
        n.high = isHigh(table.impacts.at(e));
        n.country = displayText(table.countries.at(e));
        n.title = displayText(table.titles.at(e));
        n.impact = displayText(table.impacts.at(e));
        n.when = table.converted.at(e);
        // The event's wall clock uses its own offset from the table; a missing offset counts as 0,
        // which is UTC.
        n.clock = at.addSecs(qint64(table.offsets.value(e)) * 60).time().toString(QStringLiteral("HH:mm"));
        n.forecast = displayText(recordField(table.records.at(e), u"forecast")).trimmed();
        n.previous = displayText(recordField(table.records.at(e), u"previous")).trimmed();
        // Critical only for a high-impact event at the shortest of its lead times.
        const bool critical = n.high && shortest == *std::min_element(leads.begin(), leads.end());

        // One announcement per minute and lead time, however many events.
        const QDateTime minute = at.addMSecs(-(at.toMSecsSinceEpoch() % kMsPerMinute));
        const auto group = std::find_if(due.begin(), due.end(), [&](const DueNotification &d) {
            return d.at == minute && d.leadMinutes == shortest;
        });
        if (group != due.end()) {
            group->events.append(n);
            // A group is critical when any of its events is.
            group->critical = group->critical || critical;
            return;
        }
        DueNotification d;
        d.at = minute;
        d.leadMinutes = shortest;
        d.critical = critical;
        d.sound = options.sound;
        d.zone = input.zone;
        d.events.append(n);
        due.append(d);
    });
    return due;
}

// The earliest future moment of a lead time not yet logged, or an invalid time when none is left.
// Moments already passed are left to dueAt.
QDateTime NotificationPlanner::nextDueAt(const PlannerInput &input, const NotificationOptions &options,
                                         const QDateTime &nowUtc, const NotificationLog &log)
{
    QDateTime next;
    if (!options.enabled || !nowUtc.isValid())
        return next;
    forEachWatched(input, options, [&](const WatchedWeek &week, int e, const QString &key) {
        const QDateTime at = week.table.instants.at(e).utc;
        if (at <= nowUtc)
            return;
        for (const int lead : leadsFor(key, options, log)) {
            const QDateTime moment = at.addMSecs(-lead * kMsPerMinute);
            if (moment > nowUtc && !log.contains(key, lead) && (!next.isValid() || moment < next))
                next = moment;
        }
    });
    return next;
}

void NotificationPlanner::reschedule()
{
    check();
}

void NotificationPlanner::setHeld(bool held)
{
    m_held = held;
    // Releasing runs a check only when one was asked for while held.
    if (!held && std::exchange(m_lookWanted, false))
        check();
}

void NotificationPlanner::check()
{
    // A handler of due() may run an event loop (a message box); a check from
    // inside it would announce the same events again.
    if (m_checking)
        return;
    if (m_held) {
        m_lookWanted = true;
        return;
    }
    m_checking = true;
    // Without a provider the input is empty, so nothing is due, and nextDueAt then gives an
    // invalid time.
    const PlannerInput input = m_input ? m_input() : PlannerInput();
    const QDateTime now = Clock::now();
    const QList<DueNotification> dueNow = dueAt(input, m_options, now, m_log);
    // Every covered lead is logged and saved before any due is emitted. A failed save is reported,
    // but the announcements still go out.
    if (!dueNow.isEmpty()) {
        for (const DueNotification &n : dueNow) {
            for (const DueEvent &event : n.events) {
                for (const int lead : event.covered)
                    m_log.add(event.key, lead, event.plan);
            }
        }
        QString error;
        if (!m_log.save(now, &error))
            Q_EMIT logNotSaved(error);
        for (const DueNotification &n : dueNow)
            Q_EMIT due(n);
    }
    // Computed with the leads just logged, so the alarm never points back at an announcement
    // already made.
    m_alarm->setAt(nextDueAt(input, m_options, now, m_log));
    m_checking = false;
}

} // namespace tidemark
