#include "platform/runtimefolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tidemark {

namespace {

// A runtime folder handed down from another user (su, sudo) is not ours, nor
// is one that others may look into.
bool isOwnRuntimeFolder(const QByteArray &path)
{
    struct stat info = {};
    return path.startsWith('/') && ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString runtimeFolder(QString *why)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (isOwnRuntimeFolder(runtime))
        return QFile::decodeName(runtime);

    // A shared temporary folder: anyone may have put something at the name
    // first, so what is there is opened without following a link and
    // checked before it is used.
    const QString folder =
        QDir::tempPath() + QStringLiteral("/tidemark-events-") + QString::number(::geteuid());
    const QByteArray path = QFile::encodeName(folder);
    const auto refuse = [&](const QString &reason) {
        if (why)
            *why = QStringLiteral("the runtime folder %1 %2").arg(QDir::toNativeSeparators(folder), reason);
        return QString();
    };
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return refuse(QStringLiteral("cannot be created: ") + systemError(errno));
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat info = {};
        if (::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode))
            return refuse(QStringLiteral("is a link"));
        if (error == ENOTDIR)
            return refuse(QStringLiteral("is not a folder"));
        return refuse(QStringLiteral("cannot be opened: ") + systemError(error));
    }
    struct stat info = {};
    QString problem;
    if (::fstat(fd, &info) != 0)
        problem = QStringLiteral("cannot be examined: ") + systemError(errno);
    else if (info.st_uid != ::geteuid())
        problem = QStringLiteral("belongs to another user (id %1)").arg(static_cast<qulonglong>(info.st_uid));
    // Our own folder with a wider mode (an older program, a slip of the
    // user's) is closed again; only its owner can do that.
    else if ((info.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0)
        problem = QStringLiteral("cannot be closed to other users: ") + systemError(errno);
    ::close(fd);
    if (!problem.isEmpty())
        return refuse(problem);
    return folder;
}

} // namespace tidemark
