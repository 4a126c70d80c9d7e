#include "platform/programpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tidemark {

namespace {
QString g_folderOverride;
QString g_baseOverride;
QString g_dataOverride;

QString stripTrailingSeparator(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
} // namespace

QString ProgramPaths::programFolder()
{
    if (!g_folderOverride.isEmpty())
        return stripTrailingSeparator(g_folderOverride);
    return stripTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString ProgramPaths::baseName()
{
    if (!g_baseOverride.isEmpty())
        return g_baseOverride;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString ProgramPaths::executablePath()
{
    if (!g_folderOverride.isEmpty())
        return programFolder() + QLatin1Char('/') + baseName();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Before the start mode has chosen its application object: the kernel's
    // own record of the running file.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString ProgramPaths::userDataFolder()
{
    if (!g_dataOverride.isEmpty())
        return stripTrailingSeparator(g_dataOverride);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tidemark-events");
}

bool ProgramPaths::isWritableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return false;
    // Ask the file system rather than the permission bits: root passes every
    // permission test, a read-only mount does not show in the bits.
    QTemporaryFile probe(folder + QStringLiteral("/.tidemark-probe-XXXXXX"));
    return probe.open();
}

QString ProgramPaths::writableFolder()
{
    const QString folder = programFolder();
    if (isWritableFolder(folder))
        return folder;
    return userDataFolder();
}

QString ProgramPaths::settingsPath()
{
    return writableFolder() + QLatin1Char('/') + baseName() + QStringLiteral(".ini");
}

void ProgramPaths::setProgramFolderOverride(const QString &folder, const QString &base)
{
    g_folderOverride = folder;
    g_baseOverride = base;
}

void ProgramPaths::setUserDataFolderOverride(const QString &folder)
{
    g_dataOverride = folder;
}

} // namespace tidemark
