// The program's own shortcuts: where they go, what counts as one, and the
// switches and start modes that make and remove them.
#pragma once

#include "platform/shortcuts.h"

#include <QString>
#include <QStringList>

namespace tidemark {

// The file the program writes: its desktop-file ID ("tidemark-events.desktop").
QString ownShortcutFileName();
// The names that count as a shortcut of the program: its own, and the product
// name or the application title with the launcher ending.
QStringList shortcutFileNames();
// Internet shortcuts an earlier program left behind; removed by every switch.
QStringList staleShortcutFileNames();
// The picture file that launchers of a copy outside any install prefix show;
// main() hands down the compiled-in program icon. Empty (the default): every
// launcher names the theme's icon.
void setLauncherIconSource(const QString &path);
// The icon a launcher names. An installed copy, whose prefix holds the icon in
// the hicolor theme, names the theme's icon by its ID. A copy run from
// elsewhere has no theme icon to name, so this puts the picture file into its
// writable folder (as <ID>.png, rewritten only when it differs) and names that
// file; when that fails the theme's name is the best there is.
QString launcherIcon();
// What the program's launcher starts and shows (the icon as launcherIcon()).
ShellShortcut programShortcut();

// Writes the program's launcher into the folder. An empty folder (a special
// folder that could not be found) writes nothing. error says why a launcher
// could not be written.
void createShellShortcut(const QString &folder, QString *error = nullptr);
// True when the folder holds a shortcut of the program under any of its names.
bool shortcutExists(const QString &folder);

// The click on "On Desktop" or "On Start Menu": removes stale internet
// shortcuts, then removes the program's shortcuts when there are any and
// makes one otherwise. Returns whether one is there now (the check mark);
// error says why one could not be written.
bool toggleShortcut(const QString &folder, QString *error = nullptr);

// The folder the menu's product item looks at: Programs/Corvane/<family>.
QString productMenuFolder();
// The click on "On Start Menu (By Product)": like toggleShortcut on
// productMenuFolder(), creating the maker and family folders it needs.
bool toggleProductShortcut(QString *error = nullptr);

// The "/link" start mode: Programs/MyCorvane/<family>/, folders included.
void createProductShortcut();
// The "/linkdesk" start mode: the desktop shortcut.
void createDesktopShortcut();

} // namespace tidemark
