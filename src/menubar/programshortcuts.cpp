/*
 * Decides where the program's launchers go and which files count as one, and makes and removes
 * them for the menu switches and the start modes. Folders pass through inFolder(), so a special
 * folder that could not be found gives no path and nothing is written. Each switch first deletes
 * stale internet shortcuts, then removes or writes, and returns shortcutExists() read from disk
 * again. The launcher's icon depends on setLauncherIconSource() and on whether an installed theme
 * icon sits beside the executable.
 */
#include "menubar/programshortcuts.h"

#include "identity/identity.h"
#include "menubar/productfamily.h"
#include "platform/programpaths.h"
#include "platform/safefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tidemark {

namespace {

// folder/name, or nothing at all when the folder is unknown: an empty folder
// must never turn into a path in the root folder.
QString inFolder(const QString &folder, const QString &name)
{
    // Example: ("/a/Desktop", name) gives "/a/Desktop/name", and "/a/Desktop/" gets no second
    // slash.
    if (folder.isEmpty())
        return QString();
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

void removeStaleShortcuts(const QString &folder)
{
    for (const QString &name : staleShortcutFileNames())
        deleteShortcutFile(inFolder(folder, name));
}

// launcherIcon() reads this on every call, so it must be set before the first launcher is written.
QString g_launcherIconSource;

QString themeIconName()
{
    // The base name of the file ID ("tidemark-events") serves as both the theme icon's name and
    // the copied picture's file name.
    return QFileInfo(identity::desktopFileId()).completeBaseName();
}

// The install rules put the executable in <prefix>/bin and the icon in
// <prefix>/share/icons/hicolor; a build folder or an unpacked copy has no such
// neighbour.
bool isInstalledWithThemeIcon()
{
    const QString icon = ProgramPaths::programFolder() +
                         QStringLiteral("/../share/icons/hicolor/48x48/apps/") + themeIconName() +
                         QStringLiteral(".png");
    // cleanPath folds the "/..", so the test looks at <prefix>/share next to <prefix>/bin.
    return QFileInfo(QDir::cleanPath(icon)).isFile();
}

bool placeIconFile(const QString &target)
{
    QFile source(g_launcherIconSource);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray picture = source.readAll();
    // An empty read counts as failure, so an empty file is never written as the icon.
    if (picture.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(target).absolutePath());
    return writeFileUnlessSame(target, picture).ok;
}

void removeShortcuts(const QString &folder)
{
    for (const QString &name : shortcutFileNames())
        deleteShortcutFile(inFolder(folder, name));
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

void setLauncherIconSource(const QString &path)
{
    g_launcherIconSource = path;
}

QString launcherIcon()
{
    if (g_launcherIconSource.isEmpty() || isInstalledWithThemeIcon())
        return themeIconName();
    const QString target =
        ProgramPaths::writableFolder() + QLatin1Char('/') + themeIconName() + QStringLiteral(".png");
    // On success the launcher names the copied file by its full path.
    return placeIconFile(target) ? target : themeIconName();
}

ShellShortcut programShortcut()
{
    ShellShortcut s;
    s.name = identity::productName();
    s.comment = identity::comments();
    s.target = ProgramPaths::executablePath();
    s.workingDirectory = ProgramPaths::programFolder();
    s.icon = launcherIcon();
    return s;
}

void createShellShortcut(const QString &folder, QString *error)
{
    const QString path = inFolder(folder, ownShortcutFileName());
    if (!path.isEmpty())
        writeShellShortcut(path, programShortcut(), error);
}

bool shortcutExists(const QString &folder)
{
    for (const QString &name : shortcutFileNames()) {
        if (fileIsPresent(inFolder(folder, name)))
            return true;
    }
    return false;
}

bool toggleShortcut(const QString &folder, QString *error)
{
    removeStaleShortcuts(folder);
    // The test covers all three names, so a launcher under the product name or the title is
    // removed as well.
    if (shortcutExists(folder))
        removeShortcuts(folder);
    else
        createShellShortcut(folder, error);
    // Reading the disk again makes the result match the real state even when a write or delete
    // failed.
    return shortcutExists(folder);
}

QString productMenuFolder()
{
    const QString programs = getSpecialFolderPath(CSIDL_PROGRAMS);
    if (programs.isEmpty())
        return QString();
    return programs + QStringLiteral("/Corvane/") + productFolderName();
}

bool toggleProductShortcut(QString *error)
{
    const QString folder = productMenuFolder();
    if (folder.isEmpty())
        return false;
    removeStaleShortcuts(folder);
    if (shortcutExists(folder)) {
        removeShortcuts(folder);
    } else {
        // The maker folder is made before the family folder inside it.
        makeFolder(getSpecialFolderPath(CSIDL_PROGRAMS) + QStringLiteral("/Corvane"));
        makeFolder(folder);
        createShellShortcut(folder, error);
    }
    return shortcutExists(folder);
}

void createProductShortcut()
{
    const QString programs = getSpecialFolderPath(CSIDL_PROGRAMS);
    if (programs.isEmpty())
        return;
    const QString maker = programs + QStringLiteral("/MyCorvane");
    const QString family = productFolderName();
    makeFolder(maker);
    // A program without a family row gets its launcher directly in the maker folder.
    if (family.isEmpty()) {
        createShellShortcut(maker);
        return;
    }
    makeFolder(maker + QLatin1Char('/') + family);
    createShellShortcut(maker + QLatin1Char('/') + family);
}

void createDesktopShortcut()
{
    // An unknown desktop folder gives an empty path, so nothing is written.
    createShellShortcut(getSpecialFolderPath(CSIDL_DESKTOPDIRECTORY));
}

} // namespace tidemark
