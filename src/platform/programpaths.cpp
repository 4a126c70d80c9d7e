#include "platform/programpaths.h"

#include "platform/filetrust.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tidemark {

namespace {
QString g_folderOverride;
QString g_baseOverride;
QString g_dataOverride;

// The choice of writableFolder(), made once per run (and anew after an
// override changes).
QMutex g_choiceMutex;
bool g_chosen = false;
QString g_writableFolder;
QString g_settingsNotice;

void forgetChoice()
{
    const QMutexLocker lock(&g_choiceMutex);
    g_chosen = false;
}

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
    const QMutexLocker lock(&g_choiceMutex);
    if (g_chosen)
        return g_writableFolder;
    const QString folder = programFolder();
    // Another user who may write the folder could choose which of this
    // user's files get replaced, or plant a program for this user to start.
    QString why;
    if (isPrivateFolder(folder, &why) && !isWritableFolder(folder))
        why = QStringLiteral("cannot be written");
    g_writableFolder = why.isEmpty() ? folder : userDataFolder();
    g_settingsNotice.clear();
    const QFileInfo passedOver(folder + QLatin1Char('/') + baseName() + QStringLiteral(".ini"));
    if (!why.isEmpty() && (passedOver.exists() || passedOver.isSymLink()))
        g_settingsNotice =
            QStringLiteral("Settings are kept in %1: the program folder %2 %3, so %4 there is not used")
                .arg(QDir::toNativeSeparators(g_writableFolder), QDir::toNativeSeparators(folder), why,
                     passedOver.fileName());
    // Before the application object exists the program folder is not known
    // yet: nothing is kept from such an early call.
    g_chosen = QCoreApplication::instance() || !g_folderOverride.isEmpty();
    return g_writableFolder;
}

QString ProgramPaths::settingsNotice()
{
    writableFolder();
    const QMutexLocker lock(&g_choiceMutex);
    return g_settingsNotice;
}

QString ProgramPaths::settingsPath()
{
    return writableFolder() + QLatin1Char('/') + baseName() + QStringLiteral(".ini");
}

void ProgramPaths::setProgramFolderOverride(const QString &folder, const QString &base)
{
    g_folderOverride = folder;
    g_baseOverride = base;
    forgetChoice();
}

void ProgramPaths::setUserDataFolderOverride(const QString &folder)
{
    g_dataOverride = folder;
    forgetChoice();
}

} // namespace tidemark
