#include "platform/instancelock.h"

#include "platform/runtimefolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tidemark {

namespace {

// The open file at path when it is a regular file of this user, else -1.
int openOwnFile(const QByteArray &path, int flags)
{
    // No link is followed: in a shared folder a link could point anywhere.
    const int fd = ::open(path.constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

InstanceLock::InstanceLock(const QString &executablePath)
{
    const QByteArray hash = QCryptographicHash::hash(QFileInfo(executablePath).absoluteFilePath().toUtf8(),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                                .left(16);
    const QString folder = runtimeFolder();
    // The user's id in the name keeps users apart where the folder is shared.
    if (!folder.isEmpty())
        m_path = folder + QStringLiteral("/tidemark-events-") + QString::number(::geteuid()) +
                 QLatin1Char('-') + QString::fromLatin1(hash) + QStringLiteral(".lock");
}

InstanceLock::~InstanceLock()
{
    // Closing releases the lock. The file stays: removing it could let a
    // copy that has it open already lock a file nobody else finds.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InstanceLock::tryAcquire()
{
    if (m_fd >= 0 || m_path.isEmpty())
        return true;
    // The kernel drops the lock with the process that held it, so a copy that
    // crashed never leaves a lock behind.
    const int fd = openOwnFile(QFile::encodeName(m_path), O_RDWR | O_CREAT);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool heldByOtherCopy = errno == EWOULDBLOCK;
        ::close(fd);
        return !heldByOtherCopy;
    }
    m_fd = fd;
    // The holder's process id, only a note for whoever looks at the file.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0) {
        const ssize_t written = ::write(fd, pid.constData(), size_t(pid.size()));
        Q_UNUSED(written);
    }
    return true;
}

bool InstanceLock::heldByAnother() const
{
    if (m_fd >= 0 || m_path.isEmpty())
        return false;
    const int fd = openOwnFile(QFile::encodeName(m_path), O_RDONLY);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also drops the shared lock when it was granted
    return held;
}

} // namespace tidemark
