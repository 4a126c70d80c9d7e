// The one writer and the one reader: a failed write leaves the old file byte
// for byte, links and special files are refused without blocking.
#include "platform/safefiles.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace tidemark;
using tidemark::test::FileSizeLimit;

namespace {

// An unopenable file gives a marker instead of empty bytes, so a comparison cannot pass when the
// file is gone.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// True only when the open succeeds and every byte is written.
bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// lstat reports a link's own mode rather than its target's; a missing path gives 0.
mode_t modeOf(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

} // namespace

class TestSafeFiles : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // Each name is resolved inside the folder made fresh for the current test.
    QString path(const char *name) const { return m_dir->filePath(QLatin1String(name)); }
    // Hidden files are listed too, so a leftover temporary file beside a target shows up.
    QStringList entries() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden); }

private Q_SLOTS:
    // Runs before each test function; replacing the pointer deletes the previous folder, so every
    // test starts with an empty one.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void writesNewAndReplacesOld()
    {
        const QString target = path("new.txt");
        const FileWriteResult made = writeFileAtomically(target, "first");
        QVERIFY2(made.ok, qPrintable(made.reason));
        QCOMPARE(contentOf(target), QByteArray("first"));
        // The mask 07777 drops the file-type bits of st_mode and leaves the permission bits.
        QCOMPARE(modeOf(target) & 07777, mode_t(0644));

        // An existing file keeps its mode; the updater's new file is executable.
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(writeFileAtomically(target, "second").ok);
        QCOMPARE(contentOf(target), QByteArray("second"));
        // The replaced file keeps the 0600 set just before rather than going back to 0644.
        QCOMPARE(modeOf(target) & 07777, mode_t(0600));
        QVERIFY(writeFileAtomically(path("run"), "#!", FileMode::Executable).ok);
        QCOMPARE(modeOf(path("run")) & 07777, mode_t(0755));
        // Only the two targets remain: no temporary file is left beside them.
        QCOMPARE(entries(), (QStringList{"new.txt", "run"}));
    }

    // A full disk or a file size limit: the old file stays whole, nothing is
    // left beside it, and the reason names the file and the system's word.
    void failedWriteKeepsTheOldFile()
    {
        const QString target = path("kept.ini");
        QVERIFY(put(target, "[QEV]\r\nGMT=5\r\n"));
        FileWriteResult result;
        {
            // The limit lasts only for this block, so the checks below run without it; 4096 bytes
            // exceed the 8 allowed and the write fails.
            FileSizeLimit limit(8);
            QVERIFY(limit.isSet());
            result = writeFileAtomically(target, QByteArray(4096, 'x'));
        }
        QVERIFY(!result.ok);
        // The original bytes, CR LF endings included, must still be there.
        QCOMPARE(contentOf(target), QByteArray("[QEV]\r\nGMT=5\r\n"));
        QVERIFY2(result.reason.contains(target) && result.reason.contains(QStringLiteral("File too large")),
                 qPrintable(result.reason));
        QCOMPARE(entries(), QStringList{"kept.ini"});
    }

    // What lies at the path decides nothing outside it: a link is not
    // followed, a pipe, a device or a folder is not replaced.
    void specialTargets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link out of the folder") << "link";
        QTest::newRow("dangling link") << "dangling";
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("link to a device") << "device";
        QTest::newRow("folder") << "folder";
    }
    void specialTargets()
    {
        QFETCH(QString, kind);
        QTemporaryDir outside;
        const QString victim = outside.filePath(QStringLiteral("victim"));
        QVERIFY(put(victim, "someone else's"));
        const QString target = path("state.txt");
        if (kind == u"link") {
            QVERIFY(QFile::link(victim, target));
        } else if (kind == u"dangling") {
            QVERIFY(QFile::link(outside.filePath(QStringLiteral("not-yet")), target));
        } else if (kind == u"pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        } else if (kind == u"device") {
            const QString node = path("zero");
            // Making a device node may be refused, for example without the needed privilege, and
            // the row is then skipped.
            if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600, makedev(1, 5)) != 0)
                QSKIP("this system refuses to make a device node here");
            QVERIFY(QFile::link(node, target));
        } else {
            QVERIFY(QDir().mkpath(target));
        }
        // Taken with lstat and type bits included, so a later comparison shows the link, pipe or
        // folder itself was not replaced.
        const mode_t before = modeOf(target);

        const FileReadResult read = readOwnFile(target, kStateFileLimit);
        QCOMPARE(read.outcome, FileReadResult::Refused);
        QVERIFY2(read.reason.contains(target) && read.reason.contains(QStringLiteral("not a regular file")),
                 qPrintable(read.reason));
        QVERIFY(read.bytes.isEmpty());

        const FileWriteResult written = writeFileAtomically(target, "new bytes");
        QVERIFY(!written.ok);
        QVERIFY2(written.reason.contains(target), qPrintable(written.reason));
        QCOMPARE(modeOf(target), before);
        // The file outside the test folder must not have been changed through a link.
        QCOMPARE(contentOf(victim), QByteArray("someone else's"));
        // Nothing may be created outside, so the dangling link's target stays missing.
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"victim"});
        // No file with .tmp in its name may be left in the test folder.
        QVERIFY(entries().filter(QStringLiteral(".tmp")).isEmpty());
    }

    void readsWithinTheBound()
    {
        // A missing file is Absent, not Refused.
        QCOMPARE(readOwnFile(path("missing"), kStateFileLimit).outcome, FileReadResult::Absent);
        QVERIFY(put(path("small"), "12345"));
        // The bound is inclusive: 5 bytes with a limit of 5 are read.
        const FileReadResult small = readOwnFile(path("small"), 5);
        QCOMPARE(small.outcome, FileReadResult::Read);
        QCOMPARE(small.bytes, QByteArray("12345"));
        QVERIFY(put(path("empty"), ""));
        // An empty file reads as Read, not Absent.
        QCOMPARE(readOwnFile(path("empty"), 5).outcome, FileReadResult::Read);
        // The same 5-byte file with a limit of 4 is refused as too large.
        const FileReadResult large = readOwnFile(path("small"), 4);
        QCOMPARE(large.outcome, FileReadResult::Refused);
        QVERIFY2(large.reason.contains(QStringLiteral("too large")), qPrintable(large.reason));
    }
};

QTEST_GUILESS_MAIN(TestSafeFiles)
#include "tst_safefiles.moc"
