/*
 * Drives the about window through its widgets, found by object name. It covers the identity labels
 * and the plain-text rule, switching between the info and terms panels, and the hidden credit
 * window reached by picture and close-button gestures. It also covers desktop links, the
 * administrator check, and the updater button with its server menu. Recorders catch desktop
 * requests and message boxes, and cleanup closes every top-level window so no test sees another's
 * windows.
 */
#include "about/aboutwindow.h"
#include "about/links.h"
#include "platform/admincheck.h"
#include "support/recorders.h"
#include "support/tempprogram.h"
#include "ui/resources.h"
#include "updater/updaterservers.h"
#include "visiblewindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace tidemark;
using namespace tidemark::test;

namespace {

AboutInfo sampleInfo()
{
    // Starts from this program's own info and overrides only the fields whose ampersands and path
    // the tests check.
    AboutInfo info = aboutInfoOfThisProgram();
    // One field gets a single ampersand and another a doubled one, to show that both print as a
    // single ampersand.
    info.companyName = QStringLiteral("Profit & Loss Ltd");
    info.comments = QStringLiteral("Ledger && Lantern");
    info.legalCopyright = QStringLiteral("Copyright (C) 2026 P&L");
    info.legalTrademarks = QStringLiteral("LLTE-1");
    info.executablePath = QStringLiteral("/opt/My Programs/tidemark-events");
    return info;
}

QString textOf(const QWidget &window, const char *name)
{
    const auto *label = window.findChild<QLabel *>(QLatin1String(name));
    // A missing label gives a marker text instead of a null dereference, so the comparison fails
    // with the label's name.
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

} // namespace

class TestAboutWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initResources(); }
    void cleanup()
    {
        // Windows a test opened, such as the credit window, are closed so the next test's
        // visibleTopLevel checks start clear.
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
    }

    void identityRows()
    {
        AboutWindow about(sampleInfo());
        QCOMPARE(about.objectName(), QStringLiteral("SDK_ABOUT"));
        QCOMPARE(about.windowTitle(), QStringLiteral("About Tidemark Events"));
        QCOMPARE(textOf(about, "APPTITLE"), QStringLiteral(" Tidemark Events 1.0.634"));
        // In the description the comments lose their ampersand entirely, unlike APPCOMMENTS below.
        QCOMPARE(textOf(about, "APPDESP"), QStringLiteral("  Ledger Lantern - Tidemark Events"));
        QCOMPARE(textOf(about, "APPPRODUCT"), QStringLiteral("Tidemark Events"));
        QCOMPARE(textOf(about, "APPVERSION"), QStringLiteral("Version 1.0.634"));
        QCOMPARE(textOf(about, "LBL_COMDATE"), buildDateText());
        // An ampersand in a value is part of it, whether stored single or doubled.
        QCOMPARE(textOf(about, "APPCOMPANY"), QStringLiteral("Profit & Loss Ltd"));
        QCOMPARE(textOf(about, "APPCOMMENTS"), QStringLiteral("Ledger & Lantern"));
        QCOMPARE(textOf(about, "APPDEV"), QStringLiteral("LLTE-1"));
        QCOMPARE(textOf(about, "APPCOPYTRADE"), QStringLiteral("Copyright (C) 2026 P&L @ LLTE-1"));
        QCOMPARE(textOf(about, "LBL_PATHRUN"), QStringLiteral("/opt/My Programs/tidemark-events"));
        QCOMPARE(textOf(about, "LBL_ATTRIBUTION"), attributionText());
        QCOMPARE(textOf(about, "LBL_WEBCORVANE"), linkText(Link::Website));
        QCOMPARE(textOf(about, "LBL_BLOGCORVANE"), linkText(Link::Blog));
        QCOMPARE(textOf(about, "LBL_DEVMALAYSIA"), QStringLiteral("Developed in Malaysia"));
        QCOMPARE(about.findChild<QPlainTextEdit *>(QStringLiteral("TXT_TERM"))->toPlainText(), termsText());
        // Every label shows its text as it stands, never as markup.
        for (const QLabel *label : about.findChildren<QLabel *>())
            QVERIFY2(label->text().isEmpty() || label->textFormat() == Qt::PlainText,
                     qPrintable(label->text()));
    }

    void panelsSwitch()
    {
        AboutWindow about(sampleInfo());
        about.show();
        auto *info = about.findChild<QWidget *>(QStringLiteral("PIC_APPSINFO"));
        auto *terms = about.findChild<QWidget *>(QStringLiteral("PIC_TERMS"));
        // Only one of the two panels is visible at a time, and the info panel shows first.
        QVERIFY(info->isVisible() && !terms->isVisible());
        QTest::mouseClick(about.findChild<QPushButton *>(QStringLiteral("CMD_TERM")), Qt::LeftButton);
        QVERIFY(!info->isVisible() && terms->isVisible());
        QTest::mouseClick(about.findChild<QPushButton *>(QStringLiteral("CMD_ABOUT")), Qt::LeftButton);
        QVERIFY(info->isVisible() && !terms->isVisible());
    }

    void pictureGestures()
    {
        AboutWindow about(sampleInfo());
        about.show();
        auto *picture = about.findChild<QLabel *>(QStringLiteral("ICO_RES"));
        // A press alone leaves the title as it is; the hint appears on release, and a later right
        // press restores the title and opens the credit window.
        QTest::mousePress(picture, Qt::LeftButton);
        QCOMPARE(about.windowTitle(), QStringLiteral("About Tidemark Events"));
        QTest::mouseRelease(picture, Qt::LeftButton);
        QCOMPARE(about.windowTitle(), QStringLiteral("Right click again on me , and see the hidden dialog."));
        QVERIFY(!visibleTopLevel("FRM_OLDCREDIT"));
        QTest::mousePress(picture, Qt::RightButton);
        QCOMPARE(about.windowTitle(), QStringLiteral("About Tidemark Events"));
        QVERIFY(visibleTopLevel("FRM_OLDCREDIT"));
    }

    void closeButtonGestures()
    {
        AboutWindow *about = showAboutWindow();
        // showAboutWindow returns the open window instead of making a second one.
        QCOMPARE(showAboutWindow(), about); // one at a time
        auto *close = about->findChild<QPushButton *>(QStringLiteral("CMD_CLOSE"));
        // A right click on Close opens the credit window and leaves the about window open; a left
        // press alone closes the about window.
        QTest::mouseClick(close, Qt::RightButton);
        QVERIFY(visibleTopLevel("FRM_OLDCREDIT"));
        QVERIFY(about->isVisible());
        QTest::mousePress(close, Qt::LeftButton);
        QVERIFY(!about->isVisible());
        // The credit window stays open after the about window closes.
        QVERIFY(visibleTopLevel("FRM_OLDCREDIT"));
    }

    void linksOpenWithTheDesktop()
    {
        DesktopRecorder desktop;
        AboutWindow about(sampleInfo());
        about.show();
        // The developer label opens the encyclopedia link, and the path label opens the parent
        // folder, not the program itself.
        for (const char *name : {"LBL_WEBCORVANE", "LBL_BLOGCORVANE", "LBL_DEVMALAYSIA", "LBL_PATHRUN"})
            QTest::mouseClick(about.findChild<QLabel *>(QLatin1String(name)), Qt::LeftButton);
        const QList<QUrl> expected = {linkUrl(Link::Website), linkUrl(Link::Blog),
                                      linkUrl(Link::Encyclopedia),
                                      QUrl::fromLocalFile(QStringLiteral("/opt/My Programs/"))};
        QCOMPARE(desktop.opened, expected);
        // The links are only opened; nothing is started as a program.
        QVERIFY(desktop.started.isEmpty());
    }

    void administratorTest()
    {
        MessageRecorder messages;
        AboutWindow about(sampleInfo());
        about.show();
        // The expectation follows the account running the tests, so the test passes for either
        // kind of account.
        const QString expected = isUserAnAdmin() ? QStringLiteral("This user is an administrator")
                                                 : QStringLiteral("This user is not an administrator");
        auto *account = about.findChild<QLabel *>(QStringLiteral("IMG_ACCOUNT"));
        QTest::mouseMove(account);
        // The tooltip may be set only once the pointer arrives, so the comparison is retried.
        QTRY_COMPARE(account->toolTip(), expected);
        QTest::mouseClick(account, Qt::LeftButton);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.lastText(), expected);
        QCOMPARE(messages.shown.first().icon, MessageIcon::Information);
    }

    void updaterActions()
    {
        // A temporary program folder receives the updater file that the button must delete.
        TempProgramFolder program;
        MessageRecorder messages;
        AboutWindow about(sampleInfo());
        about.show();
        auto *button = about.findChild<QPushButton *>(QStringLiteral("CMD_UPDATEDEL"));
        auto *menu = about.findChild<QMenu *>(QStringLiteral("MNU_SERVER"));

        // Any mouse press opens the server menu.
        QTest::mousePress(button, Qt::RightButton);
        // QTRY_VERIFY waits until the menu shows.
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        const QList<QAction *> items = menu->actions();
        // There is one menu entry per server row, in table order, and all entries share one object
        // name.
        QCOMPARE(items.size(), updaterServers().size());
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items.at(i)->objectName(), QStringLiteral("CMD_CRVNSERVER"));
            QCOMPARE(items.at(i)->text(), updaterServers().at(i).caption);
        }
        // Row 2 is picked so the result differs from the fallback, row 1.
        items.at(2)->trigger();
        QCOMPARE(updaterServerUrl(), updaterServers().at(2).url);
        QCOMPARE(messages.lastText(),
                 QStringLiteral("Success set to Server : ") + updaterServers().at(2).caption);

        // The button's own action (from the keyboard) deletes the updater.
        program.writeFile(QStringLiteral("FetchUpd.exe"), "MZ");
        button->setFocus();
        // Space activates the focused button without a mouse press, which would open the menu
        // instead.
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(messages.lastText(), QStringLiteral("Success delete file Updater for new Updater client"));
        QVERIFY(program.readFile(QStringLiteral("FetchUpd.exe")).isEmpty());
    }
};

QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
