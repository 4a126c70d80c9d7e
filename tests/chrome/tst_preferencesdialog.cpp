// The Preferences: OK applies every page, a page that cannot save says why
// and keeps the dialog open; the calendar's page reads and writes [Tidemark].
#include "chrome/feedpreferencespage.h"
#include "chrome/preferencesdialog.h"
#include "settings/settingsfile.h"
#include "support/recorders.h"
#include "support/tempprogram.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace tidemark;
using namespace tidemark::test;
using Key = tidemark::Settings::Key;

namespace {

// A page whose apply adds its title to the shared log, then fails with m_failure as the reason
// whenever that string is non-empty. Clearing the field later lets the same page succeed.
class FakePage : public PreferencesPage
{
public:
    FakePage(QString name, QString failure, QStringList *log)
        : m_name(std::move(name)), m_failure(std::move(failure)), m_log(log)
    {
    }
    QString title() const override { return m_name; }
    // The title is logged before success is decided, so the log shows every page that was reached,
    // including the one that fails.
    bool apply(QString *error) override
    {
        *m_log << m_name;
        if (m_failure.isEmpty())
            return true;
        *error = m_failure;
        return false;
    }
    QString m_name;
    QString m_failure;
    // Borrowed pointer: the log belongs to the test function and outlives both pages.
    QStringList *m_log;
};

} // namespace

class TestPreferencesDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void okAppliesEveryPageOrSaysWhyNot()
    {
        MessageRecorder messages;
        QStringList log;
        PreferencesDialog dialog;
        auto *first = new FakePage(QStringLiteral("One"), QString(), &log);
        auto *failing = new FakePage(QStringLiteral("Two"), QStringLiteral("the disk is full"), &log);
        dialog.addPage(first);
        dialog.addPage(failing);
        // Adding a page that is already there is ignored. pages() stays at two, and the failing
        // page keeps tab index 1.
        dialog.addPage(first); // once is enough
        QCOMPARE(dialog.pages().size(), 2);
        auto *tabs = dialog.findChild<QTabWidget *>();
        QCOMPARE(tabs->tabText(1), QStringLiteral("Two"));
        dialog.show();

        // The spy is made before the first accept, so an accepted signal sent despite the failure
        // would be counted.
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        dialog.accept();
        // Both titles are logged, so accept reached every page in the order they were added.
        QCOMPARE(log, (QStringList{"One", "Two"}));
        QVERIFY(accepted.isEmpty());
        QVERIFY(dialog.isVisible());
        // On failure the dialog stays open, sends no accepted signal and switches to the tab of
        // the page that failed.
        QCOMPARE(tabs->currentWidget(), failing);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().icon, MessageIcon::Warning);
        // The warning quotes the page title and gives the page's own text after "Reason: ".
        QVERIFY2(messages.lastText().contains(QStringLiteral("\"Two\"")) &&
                     messages.lastText().contains(QStringLiteral("Reason: the disk is full")),
                 qPrintable(messages.lastText()));

        // With the reason cleared, the same accept goes through: accepted fires once and the
        // dialog hides.
        failing->m_failure.clear();
        dialog.accept();
        QCOMPARE(accepted.size(), 1);
        QVERIFY(!dialog.isVisible());
    }

    void calendarPageReadsAndWritesOurSection()
    {
        TempProgramFolder program;
        const QString file = program.settingsPath();
        Settings settings(file);
        // "-" stored for Energy means this week only, and the page shows it as an empty box.
        QVERIFY(settings.set(Key::NextWeekEnergy, QStringLiteral("-")));
        QVERIFY(settings.setNumber(Key::RefreshMinutes, 30));

        FeedPreferencesPage page(settings);
        QCOMPARE(page.title(), QStringLiteral("Calendar"));
        QCOMPARE(page.refreshBox()->value(), 30);
        // Forex has nothing stored, so its box shows the default address.
        QCOMPARE(page.nextWeekBox(0)->text(), Settings::defaultOf(Key::NextWeekForex));
        QCOMPARE(page.nextWeekBox(1)->text(), QString()); // this week only
        QStringList captions;
        for (const QLabel *label : page.findChildren<QLabel *>())
            captions << label->text();
        QVERIFY2(captions.contains(QStringLiteral("Next week's feeds (empty or \"-\": this week only)")),
                 qPrintable(captions.join(QLatin1Char('|'))));

        // error holds the expected message, where empty means the save succeeds; saved is the
        // minutes expected in the file, where -1 means the same as minutes.
        struct Case
        {
            int minutes;
            QString forex;
            QString error;  // empty: saved
            int saved = -1; // -1: as given
        };
        // In turn: an ftp address is refused; an address with spaces is stored trimmed; an empty
        // box is stored as "-"; " - " trims to "-"; and 3 minutes is stored as 5.
        const Case cases[] = {
            {10, QStringLiteral("ftp://x.invalid/w.xml"),
             QStringLiteral(
                 "the next-week address of Forex News is not a valid http, https or file address")},
            {0, QStringLiteral(" https://mirror.invalid/ff_next.xml "), QString()},
            {5, QString(), QString()},
            {15, QStringLiteral(" - "), QString()}, // the file's own "this week only"
            {3, QString(), QString(), 5},
        };
        for (const Case &c : cases) {
            page.refreshBox()->setValue(c.minutes);
            page.nextWeekBox(0)->setText(c.forex);
            QString error;
            // The file's bytes are taken before apply, so a refused case can be shown to leave it
            // untouched.
            const QByteArray before = program.readFile(QStringLiteral("tidemark-events.ini"));
            QCOMPARE(page.apply(&error), c.error.isEmpty());
            QCOMPARE(error, c.error);
            if (!c.error.isEmpty()) {
                QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")), before);
                continue;
            }
            QCOMPARE(settings.number(Key::RefreshMinutes, 0, 100000), c.saved < 0 ? c.minutes : c.saved);
            QCOMPARE(settings.text(Key::NextWeekForex),
                     c.forex.isEmpty() ? QStringLiteral("-") : c.forex.trimmed());
            // Energy's "-" comes through every save unchanged, although only the Forex box is
            // edited.
            QCOMPARE(settings.text(Key::NextWeekEnergy), QStringLiteral("-"));
        }

        // An unwritable file is a failure with its reason.
        program.makeUnwritable();
        // The settings point into a folder that cannot be written, and apply must fail with a
        // non-empty reason.
        Settings unusable(program.unusablePath() + QStringLiteral("/x.ini"));
        FeedPreferencesPage nowhere(unusable);
        QString error;
        QVERIFY(!nowhere.apply(&error));
        QVERIFY(!error.isEmpty());
    }

    // The refresh field offers only what the calendar keeps: Off, or 5
    // minutes and up; a file's 1 to 4 read as 5, as the README says.
    void refreshFieldOffersOffOrFiveAndUp_data()
    {
        // Rows: typed 1 to 4 becomes 5, and typed 0 shows "Off". One step up from Off lands on 5,
        // one down from 5 lands on Off, and one down from 6 lands on 5. A stored 1 or 3 is read as
        // 5.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed"); // empty: nothing typed
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("saved");
        QTest::newRow("typed 3") << "60"
                                 << "3" << 0 << "5 minutes" << 5;
        QTest::newRow("typed 12") << "60"
                                  << "12" << 0 << "12 minutes" << 12;
        QTest::newRow("typed 0") << "60"
                                 << "0" << 0 << "Off" << 0;
        QTest::newRow("up from Off") << "0"
                                     << "" << 1 << "5 minutes" << 5;
        QTest::newRow("down from 5") << "5"
                                     << "" << -1 << "Off" << 0;
        QTest::newRow("down from 6") << "6"
                                     << "" << -1 << "5 minutes" << 5;
        QTest::newRow("file holds 3") << "3"
                                      << "" << 0 << "5 minutes" << 5;
        QTest::newRow("file holds 1") << "1"
                                      << "" << 0 << "5 minutes" << 5;
    }
    void refreshFieldOffersOffOrFiveAndUp()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, steps);
        QFETCH(QString, shown);
        QFETCH(int, saved);
        TempProgramFolder program;
        Settings settings(program.settingsPath());
        QVERIFY(settings.set(Key::RefreshMinutes, stored));
        // Reading raises 1 to 4 to 5. For example "3" gives 5, "0" gives 0 and "60" gives 60.
        QCOMPARE(settings.refreshMinutes(), stored.toInt() < 5 && stored.toInt() > 0 ? 5 : stored.toInt());

        PreferencesDialog dialog;
        auto *page = new FeedPreferencesPage(settings, &dialog);
        dialog.addPage(page);
        dialog.show();
        // The window must be exposed before the key clicks below can reach the spin box's editor.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSpinBox *box = page->refreshBox();
        auto *edit = box->findChild<QLineEdit *>();
        if (!typed.isEmpty()) {
            box->setFocus();
            // Selecting all first makes the typed digits replace the stored value instead of being
            // added to it.
            edit->selectAll();
            QTest::keyClicks(edit, typed);
        }
        if (steps != 0)
            box->stepBy(steps);
        QString error;
        QVERIFY2(page->apply(&error), qPrintable(error));
        QCOMPARE(box->text(), shown);
        // The value written is the one the box settled on, not the raw keys typed.
        QCOMPARE(settings.number(Key::RefreshMinutes, 0, 100000), saved);
    }
};

QTEST_MAIN(TestPreferencesDialog)
#include "tst_preferencesdialog.moc"
