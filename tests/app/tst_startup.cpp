// The normal start as a whole process: settings created, one copy per
// executable and user.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestStartup : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_program;
    QString settingsFile() const { return m_dir.path() + QStringLiteral("/tidemark-events.ini"); }

    static void stop(QProcess &p)
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_program = m_dir.path() + QStringLiteral("/tidemark-events");
        QVERIFY(QFile::copy(QStringLiteral(TIDEMARK_PROGRAM), m_program));
        QVERIFY(QFile::setPermissions(m_program, QFile::permissions(m_program) | QFileDevice::ExeOwner));
    }

    void normalStartCreatesSettingsAndHoldsTheOnlyCopy()
    {
        QProcess first;
        first.start(m_program, {});
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(settingsFile()), 15000);

        // The five keys, in order, in section QEV, with the defaults.
        QByteArray ini;
        QTRY_VERIFY_WITH_TIMEOUT((ini = [&] {
                                      QFile f(settingsFile());
                                      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                                  }())
                                     .contains("GMT="),
                                 15000);
        const QList<QByteArray> lines = ini.trimmed().split('\n');
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.at(0).trimmed(), QByteArray("[QEV]"));
        const QByteArray keys[] = {"FFXML=", "EEXML=", "MMXML=", "CCXML=", "GMT="};
        for (int i = 0; i < 5; ++i)
            QVERIFY2(lines.at(i + 1).startsWith(keys[i]), lines.at(i + 1).constData());
        QCOMPARE(lines.at(5).trimmed(), QByteArray("GMT=26"));
        QVERIFY(lines.at(1).contains("/quarry/tallybook/index.php?t=forex"));

        // A second start, whatever its command line, ends at once and
        // silently while the first runs.
        for (const QStringList &args : {QStringList{}, QStringList{QStringLiteral("/about")}}) {
            QProcess second;
            second.start(m_program, args);
            QVERIFY(second.waitForFinished(10000));
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
        }
        QCOMPARE(first.state(), QProcess::Running);
        stop(first);
    }

    // A copy run from its own folder has no theme icon: the launcher it
    // writes names a picture file beside it, and that file is there.
    void desktopLauncherOfAPortableCopyHasItsIcon()
    {
        const QString desktop = qEnvironmentVariable("XDG_DESKTOP_DIR");
        QVERIFY(!desktop.isEmpty());
        const QString entry = desktop + QStringLiteral("/tidemark-events.desktop");
        QFile::remove(entry);
        QProcess link;
        link.start(m_program, {QStringLiteral("/linkdesk")});
        QVERIFY(link.waitForFinished(15000));
        QCOMPARE(link.exitCode(), 0);

        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString icon;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("Icon="))
                icon = QString::fromUtf8(line.mid(5));
        }
        QCOMPARE(icon, m_dir.path() + QStringLiteral("/tidemark-events.png"));
        QFile picture(icon);
        QVERIFY(picture.open(QIODevice::ReadOnly));
        QVERIFY(picture.readAll().startsWith("\x89PNG\r\n\x1a\n"));
    }

    void copyAtAnotherPathMayRunBesideIt()
    {
        QTemporaryDir other;
        const QString copy = other.path() + QStringLiteral("/tidemark-events");
        QVERIFY(QFile::copy(m_program, copy));
        QVERIFY(QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner));
        QProcess a;
        a.start(m_program, {QStringLiteral("/about")});
        QVERIFY(a.waitForStarted());
        QProcess b;
        b.start(copy, {QStringLiteral("/about")});
        QVERIFY(b.waitForStarted());
        QVERIFY(!b.waitForFinished(1500));
        QCOMPARE(a.state(), QProcess::Running);
        stop(a);
        stop(b);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
