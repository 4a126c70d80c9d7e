// tidemark-screenshot [--now ISO-8601] PROGRAM_FOLDER OUTPUT.png: starts the
// program's main window as a normal start does, with the settings file of
// PROGRAM_FOLDER, waits until the first week is listed and saves the window
// as a picture. scripts/screenshot.sh runs it offscreen on the sample weeks,
// so the README's picture can be remade after any change.
#include "calendar/calendarmodel.h"
#include "calendar/views/calendarwidget.h"
#include "chrome/mainwindow.h"
#include "platform/clock.h"
#include "platform/programpaths.h"
#include "settings/settings.h"
#include "ui/resources.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>

using namespace tidemark;

namespace {

int fail(const QString &line)
{
    const QByteArray bytes = (QStringLiteral("tidemark-screenshot: ") + line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tidemark-events"));
    QApplication::setOrganizationName(QStringLiteral("tidemark-events"));
    QApplication::setApplicationDisplayName(QString());

    QStringList args = QApplication::arguments().mid(1);
    const qsizetype nowAt = args.indexOf(QStringLiteral("--now"));
    if (nowAt >= 0 && nowAt + 1 < args.size()) {
        QDateTime now = QDateTime::fromString(args.at(nowAt + 1), Qt::ISODate);
        if (!now.isValid())
            return fail(QStringLiteral("--now takes an ISO 8601 date and time"));
        if (now.timeSpec() == Qt::LocalTime)
            now = QDateTime(now.date(), now.time(), Qt::UTC);
        Clock::setFixed(now);
        args.remove(nowAt, 2);
    }
    if (args.size() != 2)
        return fail(QStringLiteral("usage: tidemark-screenshot [--now ISO-8601] PROGRAM_FOLDER OUTPUT.png"));
    ProgramPaths::setProgramFolderOverride(args.at(0), QStringLiteral("tidemark-events"));

    initResources();
    LoadAppSettings();
    MainWindow window;
    window.show();
    const auto *calendar = window.findChild<CalendarWidget *>(QStringLiteral("USER_CALENDAR"));
    if (!calendar)
        return fail(QStringLiteral("the main window holds no calendar"));
    QElapsedTimer waited;
    waited.start();
    while (calendar->model()->isWaiting() || calendar->model()->rowCount() == 0) {
        if (waited.elapsed() > 20000)
            return fail(QStringLiteral("the first week did not load within 20 seconds"));
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QApplication::processEvents();
    if (!window.grab().save(args.at(1), "PNG"))
        return fail(args.at(1) + QStringLiteral(": cannot be written"));
    return 0;
}
