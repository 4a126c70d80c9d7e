// Main windows of different copies find each other by caption and ask to close.
#include "platform/windowchannel.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace tidemark;

namespace {
const QString kCaption = QStringLiteral("Tidemark Events : Main Menu");
}

class TestWindowChannel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void socketIsTheUsersAlone()
    {
        WindowChannel channel;
        QVERIFY(channel.listen(kCaption));
        const QFileInfo socket(WindowChannel::socketPath(kCaption));
        QVERIFY(socket.exists());
        QCOMPARE(socket.absolutePath(), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(socket.permissions() & others, QFile::Permissions());
        channel.stopListening();
        QVERIFY(!QFileInfo::exists(socket.filePath()));
    }

    void onlyTheExactCaptionIsAsked()
    {
        WindowChannel channel;
        QVERIFY(channel.listen(kCaption));
        QSignalSpy closes(&channel, &WindowChannel::closeRequested);

        const QStringList others = {QStringLiteral("*") + kCaption, kCaption + QStringLiteral(" 2"),
                                    QStringLiteral("Tidemark Events"), kCaption.toLower()};
        for (const QString &other : others)
            QVERIFY2(!WindowChannel::askToClose(other), qPrintable(other));
        QTest::qWait(50);
        QCOMPARE(closes.count(), 0);

        QVERIFY(WindowChannel::askToClose(kCaption));
        QVERIFY(closes.wait(2000));
        QCOMPARE(closes.count(), 1);
    }

    void captionChangeMovesTheChannel()
    {
        WindowChannel channel;
        QVERIFY(channel.listen(QStringLiteral("*") + kCaption));
        QVERIFY(!WindowChannel::askToClose(kCaption));
        QVERIFY(channel.listen(kCaption));
        QVERIFY(!QFileInfo::exists(WindowChannel::socketPath(QStringLiteral("*") + kCaption)));
        QVERIFY(WindowChannel::askToClose(kCaption));
    }

    void leftoverSocketIsReplaced()
    {
        // What a copy that was killed leaves behind: a file nobody answers on.
        const QString path = WindowChannel::socketPath(kCaption);
        QFile leftover(path);
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();

        WindowChannel channel;
        QVERIFY(channel.listen(kCaption));
        QSignalSpy closes(&channel, &WindowChannel::closeRequested);
        QVERIFY(WindowChannel::askToClose(kCaption));
        QVERIFY(closes.wait(2000));
    }

    void newerWindowTakesTheNameOnceTheOlderHasGone()
    {
        WindowChannel older;
        QVERIFY(older.listen(kCaption));
        WindowChannel newer;
        QSignalSpy olderCloses(&older, &WindowChannel::closeRequested);
        QVERIFY(WindowChannel::askToClose(kCaption));
        // The older one still answers: the newer one waits for it rather than
        // pulling the name from under it.
        QVERIFY(!newer.listen(kCaption));
        QVERIFY(olderCloses.wait(2000));
        older.stopListening();
        QTRY_VERIFY_WITH_TIMEOUT(newer.isListening(), 3000);

        QSignalSpy newerCloses(&newer, &WindowChannel::closeRequested);
        QVERIFY(WindowChannel::askToClose(kCaption));
        QVERIFY(newerCloses.wait(2000));
    }

    void strangerTextIsNotACloseRequest()
    {
        WindowChannel channel;
        QVERIFY(channel.listen(kCaption));
        QSignalSpy closes(&channel, &WindowChannel::closeRequested);
        QLocalSocket socket;
        socket.connectToServer(WindowChannel::socketPath(kCaption));
        QVERIFY(socket.waitForConnected(1000));
        socket.write("closeXXXXXXXXXXXXXXXXXXXX\nclose\n");
        QVERIFY(socket.waitForBytesWritten(1000));
        QTest::qWait(100);
        QCOMPARE(closes.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestWindowChannel)
#include "tst_windowchannel.moc"
