/*
 * Connects the calendar model to a notification planner and a desktop notifier, and keeps a notice
 * frame in the window for when the desktop cannot show notifications. The constructor builds the
 * planner, which reads its events through WatchedWeeks, and holds it until start(); after that,
 * probeOnce asks the desktop once whether it can deliver. Each due notification carries a click
 * key made of its minute, news type, week and event key. Delivered ones are remembered in a JSON
 * file with their server ids, so a later lead time for the same minute replaces the one on screen
 * and clicks still resolve after a restart. A click selects the event's news type and week, then
 * reveals the event, waiting for the feed when that week must first arrive.
 */
#include "chrome/eventnotifications.h"

#include "calendar/calendarmodel.h"
#include "calendar/views/calendarwidget.h"
#include "platform/clock.h"
#include "platform/programpaths.h"
#include "platform/safefiles.h"
#include "settings/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace tidemark {

namespace {

const char kIconResource[] = ":/icons/SETICO/48.png";
// remember drops shown entries older than this many days each time it stores a new one.
constexpr qint64 kShownKeepDays = 7;
// reveal splits a click key on this character by position, and shownIdFor compares its first field
// with a minute key.
const QChar kClickSeparator = QLatin1Char('\t');

// What a click needs, as the desktop hands it back: the minute the
// notification stands for, then the first event's news type, week and key.
QString clickKey(const DueNotification &due)
{
    // due.events must hold at least one event, since first() is taken unchecked. Only the first
    // event decides where a click leads, even when several share the minute. Example: minute "M",
    // news type 2, week 1 and key "K" give "M\t2\t1\tK".
    const DueEvent &first = due.events.first();
    return QStringList{due.minuteKey(), QString::number(first.newsType), QString::number(first.week),
                       first.key}
        .join(kClickSeparator);
}

QString themeIconName()
{
    return ProgramPaths::baseName();
}

} // namespace

QString EventNotifications::logFilePath()
{
    return ProgramPaths::writableFolder() + QStringLiteral("/notified-events.json");
}

QString EventNotifications::shownFilePath()
{
    return ProgramPaths::writableFolder() + QStringLiteral("/notifications-shown.json");
}

QString EventNotifications::iconName()
{
    const QString name = themeIconName();
    // An installed hicolor 48x48 PNG of that name wins; the resource is copied out only when none
    // is found in the generic data folders.
    if (!QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                QStringLiteral("icons/hicolor/48x48/apps/") + name + QStringLiteral(".png"))
             .isEmpty())
        return name;
    const QString copy = ProgramPaths::writableFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    QFile picture{QLatin1String(kIconResource)};
    if (!picture.open(QIODevice::ReadOnly) || !writeFileUnlessSame(copy, picture.readAll()))
        return name; // the server shows its own icon instead
    // A file URL points the server at the copied picture itself rather than at a theme name.
    return QUrl::fromLocalFile(copy).toString();
}

EventNotifications::EventNotifications(CalendarWidget *calendar, Settings &settings,
                                       const QDBusConnection &bus, QWidget *window, QWidget *noticeParent,
                                       const QRect &noticeGeometry)
    : QObject(window), m_calendar(calendar), m_window(window)
{
    CalendarModel *model = calendar->model();
    // The planner's input lambda dereferences m_planner when it is called, not when it is made, so
    // it only works once the assignment below is done.
    m_watched = std::make_unique<WatchedWeeks>(*model);
    m_planner = new NotificationPlanner([this] { return m_watched->input(m_planner->options().newsTypes); },
                                        logFilePath(), this);
    // Held until start(), so nothing is planned before the window's first frame.
    m_planner->setHeld(true);
    m_notifier = new DesktopNotifier(bus, this);
    // Runs after m_notifier exists, because each restored entry is handed to its adopt().
    loadShown();
    // A calendar program's reminder rings at the first lead time, as the
    // first notification would.
    calendar->setReminderMinutes([this] { return m_planner->options().leadMinutes.value(0); });
    // Each delivery reports its click key and the server's id, which remember stores.
    connect(m_notifier, &DesktopNotifier::delivered, this, &EventNotifications::remember);

    m_notice = new QFrame(noticeParent);
    m_notice->setObjectName(QStringLiteral("PIC_NOTICE"));
    m_notice->setFrameShape(QFrame::Box);
    m_notice->setAutoFillBackground(true);
    QPalette palette = m_notice->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(0xFFFFE1));
    palette.setColor(QPalette::WindowText, Qt::black);
    m_notice->setPalette(palette);
    m_notice->setGeometry(noticeGeometry);
    m_noticeText = new QLabel(m_notice);
    m_noticeText->setObjectName(QStringLiteral("LBL_NOTICE"));
    // Event titles come from the feed: never markup.
    m_noticeText->setTextFormat(Qt::PlainText);
    m_noticeText->setWordWrap(true);
    m_noticeText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *close = new QPushButton(QStringLiteral("Close"), m_notice);
    close->setObjectName(QStringLiteral("CMD_NOTICECLOSE"));
    auto *layout = new QVBoxLayout(m_notice);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_noticeText, 1);
    layout->addWidget(close);
    // Close only hides the frame; the next showUnavailable fills and shows it again.
    connect(close, &QPushButton::clicked, m_notice, &QWidget::hide);
    m_notice->hide();

    connect(m_planner, &NotificationPlanner::due, this, &EventNotifications::deliver);
    connect(m_planner, &NotificationPlanner::logNotSaved, this, [this](const QString &reason) {
        m_calendar->showStatus(QStringLiteral("Announced events could not be remembered (") + reason +
                               QStringLiteral("); a restart may repeat them"));
    });
    // Told after the start's own texts, which would hide it.
    QTimer::singleShot(0, this, [this] {
        if (!m_planner->logProblem().isEmpty())
            m_calendar->showStatus(QStringLiteral("Announced events could not be read (") +
                                   m_planner->logProblem() +
                                   QStringLiteral("); some may be announced again"));
    });
    connect(m_notifier, &DesktopNotifier::unavailable, this, &EventNotifications::showUnavailable);
    connect(m_notifier, &DesktopNotifier::activated, this, &EventNotifications::reveal);
    // A new week, another news type, zone or choice of currencies: what is
    // due is looked at again.
    for (auto signal :
         {&CalendarModel::feedShown, &CalendarModel::rowsRebuilt, &CalendarModel::currenciesChanged})
        connect(model, signal, m_planner, &NotificationPlanner::reschedule);
    connect(model, &CalendarModel::zoneChanged, m_planner, &NotificationPlanner::reschedule);
    connect(model, &CalendarModel::newsTypeChanged, m_planner, &NotificationPlanner::reschedule);
    // The first week shown may be the moment probeOnce's conditions are first met.
    connect(model, &CalendarModel::feedShown, this, &EventNotifications::probeOnce);

    // setOptions also tries the probe, which does nothing before start(). The options are read
    // again whenever one of the six notification keys changes.
    setOptions(NotificationOptions::fromSettings(settings));
    connect(&settings, &Settings::changed, this, [this, &settings](Settings::Key key) {
        using Key = Settings::Key;
        if (key == Key::Notify || key == Key::NotifyLeadMinutes || key == Key::NotifyImpacts ||
            key == Key::NotifySound || key == Key::NotifyCurrencies || key == Key::NotifyNewsTypes)
            setOptions(NotificationOptions::fromSettings(settings));
    });
}

void EventNotifications::setOptions(const NotificationOptions &options)
{
    m_planner->setOptions(options);
    probeOnce();
}

void EventNotifications::start()
{
    // exchange returns the old flag, so every call after the first returns at once.
    if (std::exchange(m_started, true))
        return;
    m_planner->setHeld(false);
    probeOnce();
}

void EventNotifications::probeOnce()
{
    // The desktop is asked once, when notifications are wanted and the first
    // week is on screen: a missing service is told before the first event
    // rather than at it, and the status it leaves follows the feed's own
    // (a failed download keeps its status: nothing could be announced anyway).
    if (!m_started || m_probed || !m_planner->options().enabled || m_calendar->model()->table().isEmpty())
        return;
    // Set before asking and never reset: there is one probe per run, even if notifications are
    // switched off and on again.
    m_probed = true;
    m_notifier->probe();
}

QString EventNotifications::noticeText() const
{
    return m_noticeText->text();
}

void EventNotifications::deliver(const DueNotification &due)
{
    DesktopNotification n;
    n.summary = due.summary();
    n.body = due.body();
    // Looked up for each notification, so an icon installed later is picked up.
    n.icon = iconName();
    n.critical = due.critical;
    n.soundName = due.sound ? soundName() : QString();
    n.key = clickKey(due);
    // Gives 0 when no notification of this minute is remembered.
    n.replacesId = shownIdFor(due.minuteKey());
    m_notifier->notify(n);
}

void EventNotifications::loadShown()
{
    // On any read failure m_shown stays empty.
    const FileReadResult file = readOwnFile(shownFilePath(), kStateFileLimit);
    if (!file.ok())
        return; // nothing to click on from before: nothing lost that matters
    const QJsonArray entries = QJsonDocument::fromJson(file.bytes).object().value(u"shown").toArray();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        // A missing id reads as 0 and a missing or malformed time as invalid; the check below
        // drops such entries.
        Shown shown{uint(entry.value(u"id").toInteger()), entry.value(u"key").toString(),
                    QDateTime::fromString(entry.value(u"sent").toString(), Qt::ISODate)};
        if (shown.id == 0 || shown.key.isEmpty() || !shown.sent.isValid())
            continue;
        m_shown.append(shown);
        // Lets the notifier map a restored id back to its click key.
        m_notifier->adopt(shown.id, shown.key);
    }
}

void EventNotifications::remember(const QString &key, uint id)
{
    const QDateTime now = Clock::now();
    // Example: with now at noon on day D, oldest is noon on D minus 7, and an entry sent eight
    // days ago is removed.
    const QDateTime oldest = now.addDays(-kShownKeepDays);
    // An id the server hands out again is the newer notification's.
    m_shown.removeIf([&](const Shown &s) { return s.id == id || s.sent < oldest; });
    m_shown.append(Shown{id, key, now});
    QJsonArray entries;
    for (const Shown &s : std::as_const(m_shown))
        entries.append(QJsonObject{{QStringLiteral("id"), qint64(s.id)},
                                   {QStringLiteral("key"), s.key},
                                   {QStringLiteral("sent"), s.sent.toUTC().toString(Qt::ISODate)}});
    // The folder may not exist yet on a first run.
    QDir().mkpath(QFileInfo(shownFilePath()).absolutePath());
    const FileWriteResult written = writeFileAtomically(
        shownFilePath(), QJsonDocument(QJsonObject{{QStringLiteral("shown"), entries}}).toJson());
    // A failed write is only reported. The entry stays in m_shown, so replacement and clicks keep
    // working until the program ends.
    if (!written)
        m_calendar->showStatus(QStringLiteral("Shown notifications could not be remembered (") +
                               written.reason +
                               QStringLiteral("); after a restart a click on them shows nothing"));
}

uint EventNotifications::shownIdFor(const QString &minuteKey) const
{
    // Walks from the newest entry, since remember appends; the first match is the latest
    // notification of that minute.
    for (auto it = m_shown.crbegin(); it != m_shown.crend(); ++it) {
        if (it->key.section(kClickSeparator, 0, 0) == minuteKey)
            return it->id;
    }
    return 0;
}

void EventNotifications::showUnavailable(const QString &reason, const DesktopNotification &undelivered)
{
    QString text = QStringLiteral("Desktop notifications are not available: ") + reason + QLatin1Char('.');
    // With no summary the notice says where alerts will appear; otherwise it carries the
    // undelivered alert's own summary and body.
    if (undelivered.summary.isEmpty())
        text += QStringLiteral("\n\nAlerts before events appear here instead.");
    else
        text += QStringLiteral("\n\n") + undelivered.summary + QLatin1Char('\n') + undelivered.body;
    m_noticeText->setText(text);
    m_notice->show();
    m_notice->raise();
    // The status line is told once per run, while the notice is refreshed on every failure.
    if (!m_statusTold) {
        m_statusTold = true;
        m_calendar->showStatus(QStringLiteral("Desktop notifications are not available"));
    }
}

void EventNotifications::reveal(const QString &key)
{
    // A missing or non-numeric field reads as 0. Field 3 is taken to the end of the key, so the
    // event key keeps any separator it contains.
    const int newsType = key.section(kClickSeparator, 1, 1).toInt();
    const int week = key.section(kClickSeparator, 2, 2).toInt();
    const QString eventKey = key.section(kClickSeparator, 3);
    CalendarModel *model = m_calendar->model();
    // Worked out before selecting, since the selections below change what the model reports.
    const bool elsewhere = model->newsType() != newsType || model->week() != week;
    if (model->newsType() != newsType)
        model->selectNewsType(newsType);
    if (model->week() != week)
        model->selectWeek(week);
    const int e = NotificationPlanner::findEvent(model->table(), eventKey);
    // While the model waits for a download the table may not be the target week's, so the event is
    // revealed at once only when it is found and nothing is pending.
    if (e >= 0 && !model->isWaiting()) {
        m_calendar->revealEvent(e);
    } else if (elsewhere) {
        // The event's week is on its way: the event is shown when it is there.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(model, &CalendarModel::feedShown, this, [this, model, eventKey, once] {
            // The shared pointer lets the lambda disconnect itself after the first feed shown. If
            // the event is not in that table, nothing is revealed.
            disconnect(*once);
            const int shown = NotificationPlanner::findEvent(model->table(), eventKey);
            if (shown >= 0)
                m_calendar->revealEvent(shown);
        });
    }
    // Where the desktop allows it: a window manager may only flash the taskbar.
    m_window->show();
    // Only the minimised bit is cleared, so a maximised window stays maximised.
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->raise();
    m_window->activateWindow();
}

} // namespace tidemark
