/*
 * Decides whether other users could change what lies at a path, by examining the entry itself with
 * lstat. A folder must belong to this user; a program file may belong to this user or to root.
 * Neither may be writable by group or others, and a program file's folder must pass the folder
 * test too.
 */
#include "platform/filetrust.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace tidemark {

namespace {

void tell(QString *why, const QString &text)
{
    // A null why means the caller wants no reason.
    if (why)
        *why = text;
}

// The entry itself (never what a link points at), when it is of the kind
// wanted, owned by this user (or by root where allowed) and writable by
// nobody else.
bool isGuardedEntry(const QString &path, bool folder, bool rootMayOwn, QString *why)
{
    struct stat info = {};
    // lstat reads a link itself, not its target, so a link to a private folder still fails as "is
    // a link".
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        tell(why, QStringLiteral("does not exist"));
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        tell(why, QStringLiteral("is a link"));
        return false;
    }
    if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) {
        tell(why, folder ? QStringLiteral("is not a folder") : QStringLiteral("is not a regular file"));
        return false;
    }
    // The checks run in a fixed order and the first failure gives the reason. geteuid means the
    // effective user is the one that counts.
    if (info.st_uid != ::geteuid() && !(rootMayOwn && info.st_uid == 0)) {
        tell(why,
             QStringLiteral("belongs to another user (id %1)").arg(static_cast<qulonglong>(info.st_uid)));
        return false;
    }
    if (info.st_mode & S_IWGRP) {
        tell(why, QStringLiteral("can be written by its group"));
        return false;
    }
    if (info.st_mode & S_IWOTH) {
        tell(why, QStringLiteral("can be written by other users"));
        return false;
    }
    return true;
}

} // namespace

bool isPrivateFolder(const QString &path, QString *why)
{
    return isGuardedEntry(path, true, false, why);
}

bool isTrustedProgramFile(const QString &path, QString *why)
{
    if (!isGuardedEntry(path, false, true, why))
        return false;
    QString folderWhy;
    // The folder gets the stricter test, with root not accepted as owner. Its reason is appended,
    // for example "lies in a folder that can be written by its group".
    if (!isPrivateFolder(QFileInfo(path).absolutePath(), &folderWhy)) {
        tell(why, QStringLiteral("lies in a folder that ") + folderWhy);
        return false;
    }
    return true;
}

} // namespace tidemark
