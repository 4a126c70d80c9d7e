// The Preferences: OK applies every page, a page that cannot save says why
// and keeps the dialog open; the calendar's page reads and writes [Tidemark].
#include "chrome/feedpreferencespage.h"
#include "chrome/preferencesdialog.h"
#include "settings/oursettings.h"
#include "support/recorders.h"
#include "support/tempprogram.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace tidemark;
using namespace tidemark::test;

namespace {

class FakePage : public PreferencesPage
{
public:
    FakePage(QString name, QString failure, QStringList *log)
        : m_name(std::move(name)), m_failure(std::move(failure)), m_log(log)
    {
    }
    QString title() const override { return m_name; }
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
        dialog.addPage(first); // once is enough
        QCOMPARE(dialog.pages().size(), 2);
        auto *tabs = dialog.findChild<QTabWidget *>();
        QCOMPARE(tabs->tabText(1), QStringLiteral("Two"));
        dialog.show();

        QSignalSpy accepted(&dialog, &QDialog::accepted);
        dialog.accept();
        QCOMPARE(log, (QStringList{"One", "Two"}));
        QVERIFY(accepted.isEmpty());
        QVERIFY(dialog.isVisible());
        QCOMPARE(tabs->currentWidget(), failing);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().icon, MessageIcon::Warning);
        QVERIFY2(messages.lastText().contains(QStringLiteral("\"Two\"")) &&
                     messages.lastText().contains(QStringLiteral("Reason: the disk is full")),
                 qPrintable(messages.lastText()));

        failing->m_failure.clear();
        dialog.accept();
        QCOMPARE(accepted.size(), 1);
        QVERIFY(!dialog.isVisible());
    }

    void calendarPageReadsAndWritesOurSection()
    {
        TempProgramFolder program;
        const QString file = program.settingsPath();
        const OurSettings settings(file);
        QVERIFY(settings.set(keys::NextWeekEnergy, QStringLiteral("-")));
        QVERIFY(settings.setNumber(keys::RefreshMinutes, 30));

        FeedPreferencesPage page(file);
        QCOMPARE(page.title(), QStringLiteral("Calendar"));
        QCOMPARE(page.refreshBox()->value(), 30);
        QCOMPARE(page.nextWeekBox(0)->text(), QLatin1String(keys::NextWeekForex.defaultValue));
        QCOMPARE(page.nextWeekBox(1)->text(), QString()); // this week only

        struct Case
        {
            int minutes;
            QString forex;
            QString error; // empty: saved
        };
        const Case cases[] = {
            {3, QString(), QStringLiteral("the refresh interval is either Off or at least 5 minutes")},
            {10, QStringLiteral("ftp://x.invalid/w.xml"),
             QStringLiteral(
                 "the next-week address of Forex News is not a valid http, https or file address")},
            {0, QStringLiteral(" https://mirror.invalid/ff_next.xml "), QString()},
            {5, QString(), QString()},
        };
        for (const Case &c : cases) {
            page.refreshBox()->setValue(c.minutes);
            page.nextWeekBox(0)->setText(c.forex);
            QString error;
            const QByteArray before = program.readFile(QStringLiteral("tidemark-events.ini"));
            QCOMPARE(page.apply(&error), c.error.isEmpty());
            QCOMPARE(error, c.error);
            if (!c.error.isEmpty()) {
                QCOMPARE(program.readFile(QStringLiteral("tidemark-events.ini")), before);
                continue;
            }
            QCOMPARE(settings.number(keys::RefreshMinutes, 0, 100000), c.minutes);
            QCOMPARE(settings.text(keys::NextWeekForex),
                     c.forex.isEmpty() ? QStringLiteral("-") : c.forex.trimmed());
            QCOMPARE(settings.text(keys::NextWeekEnergy), QStringLiteral("-"));
        }

        // An unwritable file is a failure with its reason.
        program.makeUnwritable();
        FeedPreferencesPage nowhere(program.unusablePath() + QStringLiteral("/x.ini"));
        QString error;
        QVERIFY(!nowhere.apply(&error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestPreferencesDialog)
#include "tst_preferencesdialog.moc"
