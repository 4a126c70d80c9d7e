#include "platform/instancelock.h"
#include "support/runtimeenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

using namespace tidemark;

class TestInstanceLock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondLockOnSamePathFails()
    {
        InstanceLock first(QStringLiteral("/opt/a/tidemark-events"));
        QVERIFY(first.tryAcquire());
        QVERIFY(!first.heldByAnother());
        // A second holder on the same executable path is refused; the whole
        // process case is covered by the start-up test.
        InstanceLock second(QStringLiteral("/opt/a/tidemark-events"));
        QCOMPARE(second.lockPath(), first.lockPath());
        QVERIFY(!second.tryAcquire());
    }

    void copyAtAnotherPathMayRun()
    {
        InstanceLock a(QStringLiteral("/opt/a/tidemark-events"));
        InstanceLock b(QStringLiteral("/opt/b/tidemark-events"));
        QVERIFY(a.lockPath() != b.lockPath());
        QVERIFY(a.tryAcquire());
        QVERIFY(b.tryAcquire());
    }

    void lockLivesInRuntimeFolder()
    {
        InstanceLock a(QStringLiteral("/opt/a/tidemark-events"));
        QVERIFY(a.lockPath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    }

    // A runtime folder handed down from another user (after su) is that
    // user's: the lock goes to a folder of this user's own in the temporary
    // folder instead.
    void runtimeFolderOfAnotherUserIsNotUsed()
    {
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            QSKIP("needs the user nobody");
        QTemporaryDir theirs;
        QVERIFY(::chown(QFile::encodeName(theirs.path()).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
        const QByteArray ownRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(theirs.path()));
        const InstanceLock lock(QStringLiteral("/opt/a/tidemark-events"));
        qputenv("XDG_RUNTIME_DIR", ownRuntime);
        QCOMPARE(QFileInfo(lock.lockPath()).path(), QDir::tempPath() + QStringLiteral("/tidemark-events-0"));
    }

    // Without XDG_RUNTIME_DIR the lock is kept in a folder of this user's
    // own, closed to others, where it still keeps a second copy out.
    void lockWithoutRuntimeDir()
    {
        const test::RuntimeEnvironment env;
        InstanceLock first(QStringLiteral("/opt/a/tidemark-events"));
        QCOMPARE(QFileInfo(first.lockPath()).path(), env.fallbackFolder());
        QCOMPARE(QFileInfo(env.fallbackFolder()).permissions(), QFile::ReadOwner | QFile::WriteOwner |
                                                                    QFile::ExeOwner | QFile::ReadUser |
                                                                    QFile::WriteUser | QFile::ExeUser);
        QVERIFY(first.tryAcquire());
        InstanceLock second(QStringLiteral("/opt/a/tidemark-events"));
        QVERIFY(!second.tryAcquire());
    }

    // A link (or a folder of another user) at the fallback's place is not
    // used: there is no lock, and the start is not stopped.
    void refusedFallbackMakesNoLock()
    {
        const test::RuntimeEnvironment env;
        const QString target = env.makeFolder(QStringLiteral("target"), 0700);
        QVERIFY(QFile::link(target, env.fallbackFolder()));
        InstanceLock lock(QStringLiteral("/opt/a/tidemark-events"));
        QCOMPARE(lock.lockPath(), QString());
        QVERIFY(!lock.heldByAnother());
        QVERIFY(lock.tryAcquire());
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    void staleLockOfDeadProcessIsTaken()
    {
        InstanceLock a(QStringLiteral("/opt/c/tidemark-events"));
        // A lock file left by a process that no longer exists.
        QFile f(a.lockPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("999999\ntidemark-events\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        f.close();
        QVERIFY(a.tryAcquire());
    }

    // A file that another user put at the lock's place, held by a live
    // process, is not this user's lock and does not stop the start.
    void fileOfAnotherUserNeverBlocks()
    {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            QSKIP("needs the user nobody");
        InstanceLock mine(QStringLiteral("/opt/d/tidemark-events"));
        QFile planted(mine.lockPath());
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                      QCoreApplication::applicationName().toUtf8() + '\n' +
                      QSysInfo::machineHostName().toUtf8() + '\n');
        planted.flush();
        QVERIFY(::flock(planted.handle(), LOCK_EX | LOCK_NB) == 0);
        QVERIFY(::fchown(planted.handle(), nobody->pw_uid, nobody->pw_gid) == 0);
        QVERIFY(!mine.heldByAnother());
        QVERIFY(mine.tryAcquire());
        planted.remove();
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestInstanceLock t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}
#include "tst_instancelock.moc"
