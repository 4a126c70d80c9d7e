/*
 * Writes a file by filling a randomly named file beside it, setting its owner and mode, syncing
 * it, renaming it over the target and then syncing the folder. Reads a file by checking it with
 * lstat, opening it without following a link or blocking, checking the open file again with fstat
 * and reading up to a bound. writeFileUnlessSame reads the target first and writes only when its
 * bytes differ.
 */
#include "platform/safefiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tidemark {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What a file that is not a regular one is, for a message.
QString kindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

QString notRegular(const QString &path, mode_t mode)
{
    return shown(path) + QStringLiteral(" is ") + kindOf(mode) + QStringLiteral(", not a regular file");
}

// A name no other program can guess and claim first: a link planted under
// a predictable name would otherwise receive the bytes.
QByteArray temporaryName(const QByteArray &target)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = target + ".tmp-";
    // Sixteen picks from 62 characters, appended to the target's own name, so the file sits in the
    // same folder and the rename stays within one folder.
    for (int i = 0; i < 16; ++i)
        name += letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
    return name;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char *at = bytes.data();
    qsizetype left = bytes.size();
    // Loops because write may take only part of the bytes; an interrupted call is retried, and any
    // other error leaves errno for the caller.
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) { // nothing taken and no reason given: the disk is full
            errno = ENOSPC;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

void syncFolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // "/x/y" gives "/x", "/y" (slash at 0) gives "/", and a bare "y" (no slash) gives ".".
    const QByteArray folder = slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : path.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // the rename is done; a folder that cannot be synced changes nothing
    ::close(fd);
}

} // namespace

FileWriteResult writeFileAtomically(const QString &path, QByteArrayView bytes, FileMode mode)
{
    FileWriteResult result;
    const auto failed = [&](int error) {
        result.reason =
            QStringLiteral("cannot write ") + shown(path) + QStringLiteral(": ") + systemReason(error);
        return result;
    };
    if (path.isEmpty()) {
        result.reason = QStringLiteral("cannot write a file without a name");
        return result;
    }
    const QByteArray target = QFile::encodeName(path);

    // A link would carry the bytes to a file of someone else's choosing, and
    // anything but a regular file is not ours to replace.
    mode_t keep = mode == FileMode::Executable ? 0755 : 0644;
    struct stat existing = {};
    bool exists = false;
    // An Ordinary write over an existing regular file keeps its permission bits, so 0600 stays
    // 0600. A missing file (ENOENT) goes ahead, and any other lstat error stops.
    if (::lstat(target.constData(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            result.reason = QStringLiteral("cannot write ") + notRegular(path, existing.st_mode);
            return result;
        }
        exists = true;
        if (mode == FileMode::Ordinary)
            keep = existing.st_mode & 07777;
    } else if (errno != ENOENT) {
        return failed(errno);
    }

    QByteArray temporary;
    int fd = -1;
    // Only EEXIST, a name already taken, leads to another of the eight tries. With O_EXCL and
    // O_NOFOLLOW the open fails rather than reuse anything already there, and 0600 keeps the bytes
    // private until fchmod.
    for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
        temporary = temporaryName(target);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return failed(errno);

    // Each step runs only while every step before it succeeded, and error keeps the errno of the
    // first failure, so the message names the step that broke.
    bool written = writeAll(fd, bytes);
    int error = written ? 0 : errno;
    if (written && exists && ::geteuid() == 0) {
        // Run as root over a user's file: the file stays the user's.
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            written = false;
            error = errno;
        }
    }
    if (written && ::fchmod(fd, keep) != 0) {
        written = false;
        error = errno;
    }
    if (written && ::fsync(fd) != 0) {
        written = false;
        error = errno;
    }
    // close always runs to free the descriptor, but its error counts only when nothing failed
    // before it.
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    // The target changes only here: before the rename the old file is whole, and after it the new
    // one is, already synced.
    if (written && ::rename(temporary.constData(), target.constData()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.constData());
        return failed(error);
    }
    syncFolderOf(target);
    result.ok = true;
    return result;
}

FileWriteResult writeFileUnlessSame(const QString &path, QByteArrayView bytes)
{
    // The bound is the new size, so a larger file is refused unread. Any outcome but equal bytes
    // goes on to writeFileAtomically.
    const FileReadResult existing = readOwnFile(path, bytes.size());
    if (existing.ok() && existing.bytes == bytes)
        return {true, QString()};
    return writeFileAtomically(path, bytes);
}

FileReadResult readOwnFile(const QString &path, qint64 maxBytes)
{
    FileReadResult result;
    const auto refused = [&](const QString &why) {
        result.outcome = FileReadResult::Refused;
        result.bytes.clear();
        result.reason = why;
        return result;
    };
    const auto failed = [&](int error) {
        return refused(QStringLiteral("cannot read ") + shown(path) + QStringLiteral(": ") +
                       systemReason(error));
    };
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return result;

    // Looked at first, so no device is ever opened; the open below neither
    // follows a link put there since nor waits on a pipe.
    struct stat info = {};
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? result : failed(errno);
    if (!S_ISREG(info.st_mode))
        return refused(notRegular(path, info.st_mode));
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return result;
        // ENOENT means the file went away after lstat. ELOOP is what O_NOFOLLOW gives when a link
        // is now at the name.
        return errno == ELOOP ? refused(notRegular(path, S_IFLNK)) : failed(errno);
    }
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    // Checked again on the open descriptor, as the name may have been replaced between lstat and
    // open.
    if (::fstat(fd, &info) != 0)
        return failed(errno);
    if (!S_ISREG(info.st_mode))
        return refused(notRegular(path, info.st_mode));
    const auto tooLarge = [&] {
        return refused(shown(path) + QStringLiteral(" is larger than ") + QString::number(maxBytes) +
                       QStringLiteral(" bytes, too large to be a file of this program"));
    };
    if (info.st_size > maxBytes)
        return tooLarge();

    // The file may grow while it is read: one byte past the bound tells.
    QByteArray bytes(qsizetype(qMin<qint64>(info.st_size, maxBytes) + 1), Qt::Uninitialized);
    qsizetype got = 0;
    while (true) {
        // A full buffer doubles, capped at maxBytes + 1; a full buffer past maxBytes means the
        // file outgrew its bound. With a bound of 1000, a 100-byte file that grows fills 101, 202,
        // 404, 808 and 1001, then is refused.
        if (got == bytes.size()) {
            if (got > maxBytes)
                return tooLarge();
            bytes.resize(qMin<qsizetype>(bytes.size() * 2, qsizetype(maxBytes) + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed(errno);
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes)
        return tooLarge();
    // Cut to what was read, since the file may have shrunk after fstat.
    bytes.truncate(got);
    result.outcome = FileReadResult::Read;
    result.bytes = std::move(bytes);
    return result;
}

} // namespace tidemark
