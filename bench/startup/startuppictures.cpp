// bench_startup_pictures [--now ISO-8601] PROGRAM_FOLDER OUTPUT_DIR: draws the
// main window, as a normal start builds it, in the states a start-up change
// could touch (waiting for the week, the week listed, the details in front, the pie, the server
// panel, the app menu, the preferences, the window icon) into PNG files, so that pictures
// taken before and after such a change can be compared pixel for pixel.
#include "calendar/calendarmodel.h"
#include "calendar/views/calendarwidget.h"
#include "chrome/mainwindow.h"
#include "chrome/preferencesdialog.h"
#include "menubar/appmenubar.h"
#include "support/nowoption.h"
#include "support/programwindow.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>

using namespace tidemark;

namespace {

int fail(const QString &line)
{
    std::fprintf(stderr, "bench_startup_pictures: %s\n", qPrintable(line));
    return 1;
}

bool saveNow(QWidget *widget, const QDir &dir, const char *name)
{
    return widget->grab().save(dir.filePath(QLatin1String(name) + QStringLiteral(".png")), "PNG");
}

bool save(QWidget *widget, const QDir &dir, const char *name)
{
    QApplication::processEvents();
    return widget->grab().save(dir.filePath(QLatin1String(name) + QStringLiteral(".png")), "PNG");
}

bool click(QWidget *window, const char *name)
{
    auto *button = window->findChild<QPushButton *>(QLatin1String(name));
    if (!button)
        return false;
    button->click();
    QApplication::processEvents();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tools::nameLikeTheProgram();

    QStringList args = QApplication::arguments().mid(1);
    if (!tools::takeNowOption(args))
        return fail(QStringLiteral("--now takes an ISO 8601 date and time"));
    if (args.size() != 2)
        return fail(
            QStringLiteral("usage: bench_startup_pictures [--now ISO-8601] PROGRAM_FOLDER OUTPUT_DIR"));
    const std::unique_ptr<Settings> settings = tools::openProgramFolder(args.at(0));
    const QDir out(args.at(1));

    MainWindow window(*settings);
    window.show();
    // Before the event loop runs, a start without a saved week still waits.
    const bool shown = saveNow(&window, out, "start");
    const CalendarModel *model = window.calendar()->model();
    if (!tools::waitForFirstWeek(model))
        return fail(QStringLiteral("the first week did not load within 20 seconds"));
    bool ok = shown && save(&window, out, "week");
    ok = ok && click(&window, "CMD_EDETAILS") && save(&window, out, "details");
    ok = ok && click(&window, "CMD_CLUSTER") && save(&window, out, "pie");
    ok = ok && click(&window, "CMD_EVENTS") && save(&window, out, "list-again");
    ok = ok && click(&window, "CMD_SERVER") && save(&window, out, "server");

    QMenu *menu = window.appMenuBar()->appMenu();
    menu->popup(window.mapToGlobal(QPoint(10, 10)));
    ok = ok && save(menu, out, "menu");
    menu->hide();

    for (const int side : {16, 24, 32, 48}) {
        const QByteArray name = "icon-" + QByteArray::number(side);
        ok = ok && window.windowIcon()
                       .pixmap(side, side)
                       .save(out.filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    }

    PreferencesDialog *preferences = window.showPreferences();
    ok = ok && save(preferences, out, "preferences");
    preferences->close();
    if (!ok)
        return fail(QStringLiteral("a state could not be drawn or saved in ") + out.path());
    return 0;
}
