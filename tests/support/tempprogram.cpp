/*
 * Builds program and userdata folders inside a temporary folder and points ProgramPaths at them
 * for one test; the destructor clears both overrides again. Files are written and read relative to
 * the program folder. makeUnwritable() moves both overrides to paths below a regular file, which
 * can never become folders.
 */
#include "support/tempprogram.h"

#include "platform/programpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tidemark::test {

TempProgramFolder::TempProgramFolder(const QString &baseName) : m_base(baseName)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("program"));
    QDir(m_dir.path()).mkpath(QStringLiteral("userdata"));
    // A portable program's own folder, as an unpacked archive leaves it,
    // whatever the umask of the test: the program keeps its files there.
    QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther);
    // From here on, the program takes these two folders as its own, until the destructor or
    // makeUnwritable() changes them.
    ProgramPaths::setProgramFolderOverride(folder(), m_base);
    ProgramPaths::setUserDataFolderOverride(dataFolder());
}

TempProgramFolder::~TempProgramFolder()
{
    // Empty strings remove the overrides, so later code gets the real paths again.
    ProgramPaths::setProgramFolderOverride(QString());
    ProgramPaths::setUserDataFolderOverride(QString());
}

QString TempProgramFolder::folder() const
{
    return m_dir.path() + QStringLiteral("/program");
}
QString TempProgramFolder::dataFolder() const
{
    return m_dir.path() + QStringLiteral("/userdata");
}
QString TempProgramFolder::settingsPath() const
{
    return folder() + QLatin1Char('/') + m_base + QStringLiteral(".ini");
}

QString TempProgramFolder::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString path = folder() + QLatin1Char('/') + relative;
    // Creates any missing parent folders first, so a relative path such as "a/b.txt" also works.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // If the open fails, nothing is written, but the path is returned all the same.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

QByteArray TempProgramFolder::readFile(const QString &relative) const
{
    QFile f(folder() + QLatin1Char('/') + relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString TempProgramFolder::unusablePath() const
{
    const QString blocker = m_dir.path() + QStringLiteral("/a-regular-file");
    // The blocking file is created once and then reused, so repeated calls return the same path.
    if (!QFileInfo::exists(blocker)) {
        QFile f(blocker);
        if (f.open(QIODevice::WriteOnly))
            f.write("not a folder");
    }
    return blocker + QStringLiteral("/program");
}

void TempProgramFolder::makeUnwritable()
{
    // Both paths run through the same regular file: <blocker>/program and <blocker>/program-data.
    ProgramPaths::setProgramFolderOverride(unusablePath(), m_base);
    ProgramPaths::setUserDataFolderOverride(unusablePath() + QStringLiteral("-data"));
}

} // namespace tidemark::test
