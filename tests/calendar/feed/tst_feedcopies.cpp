// The last good copy of a feed on disk: what is saved comes back whole, and
// a copy that was cut short or changed is refused, never half read.
#include "calendar/feed/feedcopies.h"
#include "support/tempprogram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tidemark;

namespace {

// Each field holds something a line-based format could lose: the length 41 keeps the bytes past
// the embedded NUL (without it QByteArray stops at the NUL), then CR-LF, a 0xff byte and trailing
// blank lines; the address has a space, the time has milliseconds, and the entity tag holds
// quotes, a colon and a newline.
FeedCopy sample()
{
    FeedCopy copy;
    copy.bytes = QByteArray("<weeklyevents>\r\n\0binary\xff</weeklyevents>\n\n", 41);
    copy.address = QStringLiteral("https://feeds.example.invalid/ff_calendar_thisweek.xml?x=1 2");
    copy.fetched = QDateTime(QDate(2026, 12, 13), QTime(9, 2, 3, 4), Qt::UTC);
    copy.etag = "W/\"abc: def\"\n";
    copy.lastModified = "Sun, 13 Dec 2026 08:00:00 GMT";
    return copy;
}

} // namespace

class TestFeedCopies : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void savedCopyComesBack()
    {
        QTemporaryDir dir;
        // The store points at a subfolder that does not exist yet, and a load before any save
        // gives None and accepts a null out-pointer.
        const FeedCopies copies(dir.filePath(QStringLiteral("feeds")));
        QCOMPARE(copies.load(0, 0, nullptr), FeedCopies::Load::None);
        const FeedCopy saved = sample();
        QVERIFY(copies.save(0, 0, saved));
        FeedCopy other = saved;
        other.bytes = "next week";
        // A second slot under the same first index shows that saves are kept apart: saving (0, 1)
        // leaves (0, 0) as it was.
        QVERIFY(copies.save(0, 1, other));

        FeedCopy read;
        QCOMPARE(copies.load(0, 0, &read), FeedCopies::Load::Loaded);
        QCOMPARE(read.bytes, saved.bytes);
        QCOMPARE(read.address, saved.address);
        QCOMPARE(read.fetched, saved.fetched);
        QCOMPARE(read.etag, saved.etag);
        QCOMPARE(read.lastModified, saved.lastModified);
        QCOMPARE(copies.load(0, 1, &read), FeedCopies::Load::Loaded);
        QCOMPARE(read.bytes, QByteArray("next week"));
        // Only the whole pair names a copy: (1, 0) was never saved, so it stays None.
        QCOMPARE(copies.load(1, 0, &read), FeedCopies::Load::None);
    }

    void damagedCopyRefused_data()
    {
        QTest::addColumn<int>("cutAt");          // keep this many bytes; -1 keeps all
        QTest::addColumn<int>("flipAt");         // from the end; -1 flips none
        QTest::addColumn<QByteArray>("replace"); // whole content; empty keeps it
        QTest::newRow("cut short") << 300 << -1 << QByteArray();
        QTest::newRow("a byte changed") << -1 << 3 << QByteArray();
        QTest::newRow("not ours") << -1 << -1 << QByteArray("<weeklyevents></weeklyevents>");
        QTest::newRow("header only") << -1 << -1 << QByteArray("TIDEMARK FEED COPY 1\naddress: x\n");
    }
    void damagedCopyRefused()
    {
        QFETCH(int, cutAt);
        QFETCH(int, flipAt);
        QFETCH(QByteArray, replace);
        QTemporaryDir dir;
        const FeedCopies copies(dir.path());
        QVERIFY(copies.save(2, 0, sample()));
        QFile file(copies.pathFor(2, 0));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray content = file.readAll();
        file.close();
        if (cutAt >= 0)
            content.truncate(std::min<qsizetype>(cutAt, content.size() - 1));
        if (flipAt >= 0)
            content[content.size() - 1 - flipAt] = char(content.at(content.size() - 1 - flipAt) ^ 0x20);
        if (!replace.isEmpty())
            content = replace;
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();

        FeedCopy read;
        // A marker in the out-copy shows that a refused load writes nothing into it.
        read.address = QStringLiteral("untouched");
        QString problem;
        // Unreadable, unlike None, means a file is there but refused, and the problem text says
        // why.
        QCOMPARE(copies.load(2, 0, &read, &problem), FeedCopies::Load::Unreadable);
        QVERIFY(!problem.isEmpty());
        QCOMPARE(read.address, QStringLiteral("untouched"));
    }

    // A save that cannot finish leaves the earlier copy as it was.
    void failedSaveKeepsOldCopy()
    {
        QTemporaryDir dir;
        const FeedCopies copies(dir.path());
        QVERIFY(copies.save(0, 0, sample()));
        const test::TempProgramFolder program;
        const FeedCopies nowhere(program.unusablePath());
        QString error;
        // A store at a path that cannot be used reports failure and fills the error text.
        QVERIFY(!nowhere.save(0, 0, sample(), &error));
        QVERIFY(!error.isEmpty());
        // Unwritable folder: the old file stays whole.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        FeedCopy changed = sample();
        changed.bytes = "new";
        const bool saved = copies.save(0, 0, changed, &error);
        // Write rights come back before loading and before QTemporaryDir removes the folder on
        // destruction.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FeedCopy read;
        QCOMPARE(copies.load(0, 0, &read), FeedCopies::Load::Loaded);
        QCOMPARE(read.bytes, saved ? QByteArray("new") : sample().bytes); // root may write anyway
    }
};

QTEST_GUILESS_MAIN(TestFeedCopies)
#include "tst_feedcopies.moc"
