#include "menubar/programshortcuts.h"

#include "identity/identity.h"
#include "menubar/productfamily.h"
#include "platform/programpaths.h"

#include <QFileInfo>

namespace tidemark {

namespace {

// folder/name, or nothing at all when the folder is unknown: an empty folder
// must never turn into a path in the root folder.
QString inFolder(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return QString();
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

void removeStaleShortcuts(const QString &folder)
{
    for (const QString &name : staleShortcutFileNames())
        DeleteShortcutFile(inFolder(folder, name));
}

void removeShortcuts(const QString &folder)
{
    for (const QString &name : shortcutFileNames())
        DeleteShortcutFile(inFolder(folder, name));
}

} // namespace

QString ownShortcutFileName()
{
    return identity::desktopFileId();
}

QStringList shortcutFileNames()
{
    return {ownShortcutFileName(), identity::productName() + shortcutSuffix(),
            identity::applicationTitle() + shortcutSuffix()};
}

QStringList staleShortcutFileNames()
{
    return {identity::productName() + QStringLiteral(".url"),
            identity::applicationTitle() + QStringLiteral(".url")};
}

ShellShortcut programShortcut()
{
    ShellShortcut s;
    s.name = identity::productName();
    s.comment = identity::comments();
    s.target = ProgramPaths::executablePath();
    s.workingDirectory = ProgramPaths::programFolder();
    // The icon the installed program puts into the theme under its ID.
    s.icon = QFileInfo(identity::desktopFileId()).completeBaseName();
    return s;
}

void CreateShellShortcut(const QString &folder)
{
    const QString path = inFolder(folder, ownShortcutFileName());
    if (!path.isEmpty())
        WriteShellShortcut(path, programShortcut());
}

bool ShortcutExists(const QString &folder)
{
    for (const QString &name : shortcutFileNames()) {
        if (FileIsPresent(inFolder(folder, name)))
            return true;
    }
    return false;
}

bool ToggleShortcut(const QString &folder)
{
    removeStaleShortcuts(folder);
    if (ShortcutExists(folder))
        removeShortcuts(folder);
    else
        CreateShellShortcut(folder);
    return ShortcutExists(folder);
}

QString productMenuFolder()
{
    const QString programs = GetSpecialFolderPath(CSIDL_PROGRAMS);
    if (programs.isEmpty())
        return QString();
    return programs + QStringLiteral("/Corvane/") + ProductFolderName();
}

bool ToggleProductShortcut()
{
    const QString folder = productMenuFolder();
    if (folder.isEmpty())
        return false;
    removeStaleShortcuts(folder);
    if (ShortcutExists(folder)) {
        removeShortcuts(folder);
    } else {
        MakeFolder(GetSpecialFolderPath(CSIDL_PROGRAMS) + QStringLiteral("/Corvane"));
        MakeFolder(folder);
        CreateShellShortcut(folder);
    }
    return ShortcutExists(folder);
}

void CreateProductShortcut()
{
    const QString programs = GetSpecialFolderPath(CSIDL_PROGRAMS);
    if (programs.isEmpty())
        return;
    const QString maker = programs + QStringLiteral("/MyCorvane");
    const QString family = ProductFolderName();
    MakeFolder(maker);
    if (family.isEmpty()) {
        CreateShellShortcut(maker);
        return;
    }
    MakeFolder(maker + QLatin1Char('/') + family);
    CreateShellShortcut(maker + QLatin1Char('/') + family);
}

void CreateDesktopShortcut()
{
    CreateShellShortcut(GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY));
}

} // namespace tidemark
