// The feed-address panel on its own: what a save writes and tells, and what
// a failed save leaves alone.
#include "chrome/serverpanel.h"
#include "settings/settings.h"
#include "support/filesizelimit.h"
#include "support/recorders.h"
#include "support/tempprogram.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace tidemark;
using namespace tidemark::test;

// Each test gets a fresh program folder and settings file from init, and cleanup frees them again,
// settings before the folder they live in.
class TestServerPanel : public QObject
{
    Q_OBJECT

    TempProgramFolder *m_program = nullptr;
    MessageRecorder *m_messages = nullptr;
    // The settings file's bytes as they are on disk after loading. The failed-save test compares
    // the file against these bytes.
    QByteArray m_settings;
    std::unique_ptr<Settings> m_programSettings;

    static QLineEdit *box(ServerPanel &panel, const char *name)
    {
        return panel.findChild<QLineEdit *>(QLatin1String(name));
    }

private Q_SLOTS:
    void init()
    {
        m_program = new TempProgramFolder;
        // Besides FFXML the section holds keys the panel has no box for. The save is checked to
        // keep MINE.
        m_settings = "[QEV]\r\nFFXML=https://forex.mirror.invalid/f.xml\r\nGMT=5\r\nMINE=kept\r\n";
        m_program->writeFile(QStringLiteral("tidemark-events.ini"), m_settings);
        m_programSettings = loadStartSettings();
        // Read back after loadStartSettings, so the comparison uses what is on disk after loading,
        // not the bytes written just above.
        m_settings = m_program->readFile(QStringLiteral("tidemark-events.ini"));
        m_messages = new MessageRecorder;
    }

    // Messages and settings are freed before the folder that holds the settings file.
    void cleanup()
    {
        delete m_messages;
        m_programSettings.reset();
        delete m_program;
    }

    void savingWritesTheFourAddressesThenSaysSoOnce()
    {
        QWidget window;
        // The address boxes are created only when showPanel first runs, so the lookup before it
        // finds nothing.
        ServerPanel panel(*m_programSettings, &window);
        // The boxes wait for the first showing.
        QVERIFY(!box(panel, "TXT_FFURL"));
        window.show();
        panel.showPanel();
        QCOMPARE(box(panel, "TXT_FFURL")->text(), QStringLiteral("https://forex.mirror.invalid/f.xml"));

        box(panel, "TXT_EEURL")->setText(QStringLiteral("https://energy.mirror.invalid/e.xml"));
        box(panel, "TXT_CCURL")->clear();
        QByteArray fileWhenTold;
        int boxesWhenTold = -1;
        // This slot runs while addressesSaved is being sent, so it records the file and the
        // message count at that very moment. That proves the order: file written and user
        // answered, then the signal.
        connect(&panel, &ServerPanel::addressesSaved, this, [&] {
            fileWhenTold = m_program->readFile(QStringLiteral("tidemark-events.ini"));
            boxesWhenTold = int(m_messages->shown.size());
        });
        QSignalSpy saved(&panel, &ServerPanel::addressesSaved);
        QTest::mouseClick(panel.findChild<QPushButton *>(QStringLiteral("CMD_ADDLSYMBOL")), Qt::LeftButton);

        QCOMPARE(saved.size(), 1);
        // Told after the file holds every box and the user has been answered.
        QVERIFY2(fileWhenTold.contains("FFXML=https://forex.mirror.invalid/f.xml\r\n") &&
                     fileWhenTold.contains("EEXML=https://energy.mirror.invalid/e.xml\r\n") &&
                     fileWhenTold.contains(QByteArray("MMXML=" + defaultFeedAddress(2).toUtf8() + "\r\n")) &&
                     fileWhenTold.contains("CCXML=\r\n") && fileWhenTold.contains("MINE=kept\r\n"),
                 fileWhenTold.constData());
        QCOMPARE(boxesWhenTold, 1);
        // The settings object holds what the file holds.
        QCOMPARE(m_programSettings->feedAddress(1), QStringLiteral("https://energy.mirror.invalid/e.xml"));
        // The cleared box reads back as an empty address, not as the default.
        QCOMPARE(m_programSettings->feedAddress(3), QString());
        QCOMPARE(m_messages->lastText(), QStringLiteral("XML URL success saved"));
        // The message is parented to the outer window, not the panel, and the panel hides after a
        // save.
        QCOMPARE(m_messages->shown.first().parent, &window);
        QVERIFY(!panel.isVisible());

        // A second save is a second message.
        panel.showPanel();
        QTest::mouseClick(panel.findChild<QPushButton *>(QStringLiteral("CMD_ADDLSYMBOL")), Qt::LeftButton);
        // A second click on the reopened panel saves again and sends the signal a second time.
        QCOMPARE(saved.size(), 2);
    }

    void aFailedSaveTellsTheUserAndNotTheWindow()
    {
        QWidget window;
        ServerPanel panel(*m_programSettings, &window);
        window.show();
        panel.showPanel();
        box(panel, "TXT_FFURL")->setText(QStringLiteral("https://lost.invalid/"));
        QSignalSpy saved(&panel, &ServerPanel::addressesSaved);
        // Watching Settings::changed shows whether the settings object was told anything by the
        // failed save.
        QSignalSpy changed(m_programSettings.get(), &Settings::changed);
        {
            // Too small for the settings file, as on a full disk.
            FileSizeLimit limit(8);
            // While limit is alive, the settings file cannot be written in full. The limit ends
            // with the block, so the reads below are not held back by it.
            QVERIFY(limit.isSet());
            QTest::mouseClick(panel.findChild<QPushButton *>(QStringLiteral("CMD_ADDLSYMBOL")),
                              Qt::LeftButton);
        }

        QCOMPARE(saved.size(), 0);
        QCOMPARE(m_messages->shown.size(), 1);
        const MessageRequest &warning = m_messages->shown.first();
        QCOMPARE(warning.icon, MessageIcon::Warning);
        QCOMPARE(warning.parent, &window);
        // The warning names the settings path and says the file was kept. It never shows "Reason:"
        // followed by an empty line.
        QVERIFY2(warning.text.startsWith(
                     QStringLiteral("The feed addresses were not saved in the settings file\n")) &&
                     warning.text.endsWith(QStringLiteral("\n\nThe file was left as it was.")) &&
                     warning.text.contains(m_program->settingsPath()) &&
                     !warning.text.contains(QStringLiteral("Reason: \n")),
                 qPrintable(warning.text));
        // The panel stays with the user's text for another try.
        QVERIFY(panel.isVisible());
        QCOMPARE(box(panel, "TXT_FFURL")->text(), QStringLiteral("https://lost.invalid/"));
        // The file on disk is byte-for-byte the baseline taken in init.
        QCOMPARE(m_program->readFile(QStringLiteral("tidemark-events.ini")), m_settings);
        QCOMPARE(changed.size(), 0);
        // The settings object still holds the old Forex address, in step with the file.
        QCOMPARE(m_programSettings->feedAddress(0), QStringLiteral("https://forex.mirror.invalid/f.xml"));
    }
};

QTEST_MAIN(TestServerPanel)
#include "tst_serverpanel.moc"
