/*
 * Exercises the app menu bar through its child widgets and actions, found by object name. The flip
 * label swaps the two buttons while the clock stays put. The clock label takes its time from a
 * fixed Clock and moves on by its own timer, and a click on it shows the uptime. The app menu
 * works out its check marks and the update item's visibility from files on disk each time it pops
 * up, and its items create and remove shortcut files. Messages go to a MessageRecorder that
 * answers from a script. cleanup resets the clock and locale, closes every window and deletes the
 * desktop and start-menu folders, so shortcut files do not carry over from one test to the next.
 */
#include "../about/visiblewindow.h"
#include "menubar/appmenubar.h"
#include "platform/clock.h"
#include "platform/shortcuts.h"
#include "support/recorders.h"
#include "support/tempprogram.h"
#include "ui/resources.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace tidemark;
using namespace tidemark::test;

namespace {

// Creates any missing parent folders, then opens the file for writing, which leaves it there and
// empty. A failed QVERIFY returns only from this helper, but the test is still marked failed.
void touch(const QString &path)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Looks the action up by object name among the app menu's children.
QAction *item(const AppMenuBar &bar, const char *name)
{
    return bar.appMenu()->findChild<QAction *>(QLatin1String(name));
}

// Shows the app menu, which works out its items, and closes it again.
void openAndCloseMenu(const AppMenuBar &bar)
{
    // popup does not block, so the menu can be hidden again at once.
    bar.appMenu()->popup(QPoint(0, 0));
    bar.appMenu()->hide();
}

} // namespace

class TestAppMenuBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initResources(); }
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QDir(getSpecialFolderPath(CSIDL_DESKTOPDIRECTORY)).removeRecursively();
        QDir(getSpecialFolderPath(CSIDL_STARTMENU)).removeRecursively();
    }

    void flipSwapsTheButtons()
    {
        AppMenuBar bar;
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.objectName(), QStringLiteral("CTL_SHORTCUTURL"));
        // At 15 twips per pixel, 9810 / 15 = 654 and 720 / 15 = 48.
        QCOMPARE(bar.size(), QSize(654, 48)); // 9810 x 720 twips
        auto *flip = bar.findChild<QLabel *>(QStringLiteral("IMG_ETC"));
        auto *menu = bar.findChild<QLabel *>(QStringLiteral("CMD_UPDATEW"));
        auto *clock = bar.findChild<QLabel *>(QStringLiteral("LBL_TITLE"));
        QCOMPARE(flip->toolTip(), QStringLiteral("Left click to flip menu."));
        QCOMPARE(menu->toolTip(), QStringLiteral("Apps Menu"));
        QCOMPARE(bar.findChild<QLabel *>(QStringLiteral("CTL_LBL"))->text(),
                 QStringLiteral(" [Menu] - Tidemark Events"));

        // Twips: flip button at 150, menu button at 9810 - 680, clock at 680, 360.
        const QPoint flipAtLeft(10, 16), menuAtRight(609, 16), clockSpot(45, 24);
        // Each position is twips divided by 15 and rounded. For example 150 gives 10, 9130 gives
        // 609 (608.7), 680 gives 45 and 360 gives 24.
        QCOMPARE(flip->pos(), flipAtLeft);
        QCOMPARE(menu->pos(), menuAtRight);
        QCOMPARE(clock->pos(), clockSpot);
        QTest::mouseClick(flip, Qt::LeftButton);
        // A left click on the flip label swaps the two buttons' places, and the clock keeps its
        // spot. A second click puts them back.
        QVERIFY(bar.isFlipped());
        QCOMPARE(menu->pos(), flipAtLeft);
        QCOMPARE(flip->pos(), menuAtRight);
        QCOMPARE(clock->pos(), clockSpot);
        QTest::mouseClick(flip, Qt::LeftButton);
        QVERIFY(!bar.isFlipped());
        QCOMPARE(flip->pos(), flipAtLeft);
        QCOMPARE(menu->pos(), menuAtRight);
        // A right click is no click.
        QTest::mouseClick(flip, Qt::RightButton);
        QVERIFY(!bar.isFlipped());
    }

    void clockText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // The fixed 14:05:09 shows as "02:05:09 PM" in both rows. Only the date's separator
        // follows the locale.
        QTest::newRow("English") << "en_US"
                                 << "Today is : 02:05:09 PM 11/12/2025";
        QTest::newRow("German") << "de_DE"
                                << "Today is : 02:05:09 PM 11.12.2025";
    }
    void clockText()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(locale));
        Clock::setFixed(QDateTime(QDate(2025, 12, 11), QTime(14, 5, 9), Qt::UTC));
        AppMenuBar bar;
        bar.show();
        auto *clock = bar.findChild<QLabel *>(QStringLiteral("LBL_TITLE"));
        QCOMPARE(clock->text(), expected);
        QVERIFY(clock->toolTip().startsWith(QLatin1String("This computer been online for : ")));

        // The timer moves the clock on by itself.
        auto *timer = bar.findChild<QTimer *>(QStringLiteral("TMR_TIME"));
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        // Moving the fixed clock on one second lets the next tick of the one-second timer show
        // ":10". QTRY waits up to 3 seconds for that tick.
        Clock::advance(1000);
        QTRY_COMPARE_WITH_TIMEOUT(
            clock->text(), QString(expected).replace(QLatin1String(":09 "), QLatin1String(":10 ")), 3000);
    }

    void clickOnTheClockTellsTheUptime()
    {
        MessageRecorder messages;
        AppMenuBar bar;
        bar.show();
        QTest::mouseClick(bar.findChild<QLabel *>(QStringLiteral("LBL_TITLE")), Qt::LeftButton);
        QCOMPARE(messages.shown.size(), 1);
        const MessageRequest box = messages.shown.first();
        QCOMPARE(box.title, QStringLiteral("LL - Tidemark Events"));
        QCOMPARE(box.icon, MessageIcon::Information);
        QVERIFY(box.text.startsWith(QLatin1String("This computer been online for : ")));
        // The uptime text ends in "Second" or "Seconds", so both endings are accepted.
        QVERIFY2(box.text.endsWith(QLatin1String("Seconds")) || box.text.endsWith(QLatin1String("Second")),
                 qPrintable(box.text));
    }

    void menuWorksItselfOutWhenShown()
    {
        TempProgramFolder program;
        AppMenuBar bar;
        bar.show();
        QCOMPARE(item(bar, "CHK_SHOWMENU")->text(), QStringLiteral("On Start Menu"));
        QCOMPARE(item(bar, "CHK_SHOWMENUF")->text(), QStringLiteral("On Start Menu (By Product)"));
        QCOMPARE(item(bar, "CHK_SHOWDSK")->text(), QStringLiteral("On Desktop"));
        QCOMPARE(item(bar, "CMD_UPDATE")->text(), QStringLiteral("Get Update : Tidemark Events"));
        QCOMPARE(item(bar, "CMD_MANUALU")->text(), QStringLiteral("Download : Tidemark Events"));
        QCOMPARE(item(bar, "CMD_ABOUT")->text(), QStringLiteral("About Tidemark Events"));

        const QString desktop = getSpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
        const QString programs = getSpecialFolderPath(CSIDL_PROGRAMS);
        // With no shortcut files and no updater, nothing is checked, Get Update is hidden and
        // Download stays visible.
        openAndCloseMenu(bar);
        QVERIFY(!item(bar, "CHK_SHOWDSK")->isChecked());
        QVERIFY(!item(bar, "CHK_SHOWMENU")->isChecked());
        QVERIFY(!item(bar, "CHK_SHOWMENUF")->isChecked());
        QVERIFY(!item(bar, "CMD_UPDATE")->isVisible());
        QVERIFY(item(bar, "CMD_MANUALU")->isVisible());

        // Shortcuts made behind the menu's back, and the updater in another case.
        touch(desktop + QStringLiteral("/LL - Tidemark Events.desktop"));
        touch(programs + QStringLiteral("/Corvane/LedgerLantern/Tidemark Events.desktop"));
        touch(programs + QStringLiteral("/MyCorvane/LedgerLantern/tidemark-events.desktop"));
        // The updater file is named with an upper-case ".EXE", yet Get Update still shows on the
        // next popup.
        program.writeFile(QStringLiteral("fetchupd.EXE"), "MZ");
        openAndCloseMenu(bar);
        QVERIFY(item(bar, "CHK_SHOWDSK")->isChecked());
        QVERIFY(!item(bar, "CHK_SHOWMENU")->isChecked());
        QVERIFY(item(bar, "CHK_SHOWMENUF")->isChecked());
        QVERIFY(item(bar, "CMD_UPDATE")->isVisible());

        // After the desktop file is removed, its item comes up unchecked at the next showing. The
        // marks are worked out again each time the menu shows, not remembered.
        QFile::remove(desktop + QStringLiteral("/LL - Tidemark Events.desktop"));
        openAndCloseMenu(bar);
        QVERIFY(!item(bar, "CHK_SHOWDSK")->isChecked());
    }

    void shortcutItemsToggle()
    {
        TempProgramFolder program;
        AppMenuBar bar;
        bar.show();
        const struct
        {
            const char *name;
            QString file;
        } rows[] = {
            {"CHK_SHOWDSK",
             getSpecialFolderPath(CSIDL_DESKTOPDIRECTORY) + QStringLiteral("/tidemark-events.desktop")},
            {"CHK_SHOWMENU",
             getSpecialFolderPath(CSIDL_STARTMENU) + QStringLiteral("/tidemark-events.desktop")},
            {"CHK_SHOWMENUF", getSpecialFolderPath(CSIDL_PROGRAMS) +
                                  QStringLiteral("/Corvane/LedgerLantern/tidemark-events.desktop")},
        };
        // For each item, the first trigger checks it and creates its shortcut file, and the second
        // trigger unchecks it and removes the file.
        for (const auto &row : rows) {
            QAction *action = item(bar, row.name);
            action->trigger();
            QVERIFY2(action->isChecked() && QFile::exists(row.file), row.name);
            action->trigger();
            QVERIFY2(!action->isChecked() && !QFile::exists(row.file), row.name);
        }
    }

    void updateAndAboutItems()
    {
        TempProgramFolder program;
        MessageRecorder messages;
        // Two scripted answers, one for each update item's question.
        messages.answers = {MessageAnswer::No, MessageAnswer::No};
        AppMenuBar bar;
        bar.show();
        // Both update items ask before they hand over; "No" leaves everything.
        item(bar, "CMD_MANUALU")->trigger();
        item(bar, "CMD_UPDATE")->trigger();
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown.at(0).text, QStringLiteral("Proceed with download update ?"));
        QCOMPARE(messages.shown.at(1).text, QStringLiteral("Proceed with download update ?"));

        item(bar, "CMD_ABOUT")->trigger();
        QWidget *about = visibleTopLevel("SDK_ABOUT");
        QVERIFY(about);
        // A second About request brings back the window already shown instead of opening another.
        item(bar, "CMD_ABOUT")->trigger();
        QCOMPARE(visibleTopLevel("SDK_ABOUT"), about);
    }
};

QTEST_MAIN(TestAppMenuBar)
#include "tst_appmenubar.moc"
