// tidemark-screenshot [--now ISO-8601] [--maximized] [--click BUTTON]
//                     PROGRAM_FOLDER OUTPUT.png:
// starts the program's main window as a normal start does, with the settings
// file of PROGRAM_FOLDER, waits until the first week is listed and saves the
// window as a picture; maximised, the wide list fills the screen. --click
// presses a button of the window by its name first (CMD_CLUSTER: the pie). scripts/screenshot.sh runs it
// offscreen on the sample weeks, so the README's picture can be remade after any change.
#include "calendar/calendarmodel.h"
#include "calendar/views/calendarwidget.h"
#include "chrome/mainwindow.h"
#include "platform/clock.h"
#include "support/nowoption.h"
#include "support/programwindow.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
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
    tools::nameLikeTheProgram();

    QStringList args = QApplication::arguments().mid(1);
    // --now ISO-8601 sets the present (tests); otherwise the clock's.
    if (!tools::takeNowOption(args))
        return fail(QStringLiteral("--now takes an ISO 8601 date and time"));
    const bool maximized = args.removeAll(QStringLiteral("--maximized")) > 0;
    QString button;
    const qsizetype click = args.indexOf(QStringLiteral("--click"));
    if (click >= 0 && click + 1 < args.size()) {
        button = args.at(click + 1);
        args.remove(click, 2);
    }
    if (args.size() != 2)
        return fail(QStringLiteral("usage: tidemark-screenshot [--now ISO-8601] [--maximized] [--click "
                                   "BUTTON] PROGRAM_FOLDER OUTPUT.png"));
    const std::unique_ptr<Settings> settings = tools::openProgramFolder(args.at(0));
    MainWindow window(*settings);
    if (maximized)
        window.showMaximized();
    else
        window.show();
    const auto *calendar = window.findChild<CalendarWidget *>(QStringLiteral("USER_CALENDAR"));
    if (!calendar)
        return fail(QStringLiteral("the main window holds no calendar"));
    if (!tools::waitForFirstWeek(calendar->model()))
        return fail(QStringLiteral("the first week did not load within 20 seconds"));
    if (!button.isEmpty()) {
        auto *pressed = window.findChild<QPushButton *>(button);
        if (!pressed)
            return fail(QStringLiteral("no button named ") + button);
        pressed->click();
    }
    QApplication::processEvents();
    if (!window.grab().save(args.at(1), "PNG"))
        return fail(args.at(1) + QStringLiteral(": cannot be written"));
    return 0;
}
