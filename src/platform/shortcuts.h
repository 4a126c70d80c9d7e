// The user's special folders and the program's launchers (shortcuts) in them.
#pragma once

#include <QString>

namespace tidemark {

// Identifiers of the special folders the program places shortcuts in; the
// numbers are the ones the command line and the menu code were written with.
enum SpecialFolder : int {
    CSIDL_PROGRAMS = 2,
    CSIDL_STARTMENU = 11,
    CSIDL_DESKTOPDIRECTORY = 16,
};

// The folder's current path for the current user, never ending with a
// separator (the root folder stays "/"); the empty text for an unknown
// identifier. Here the desktop is the freedesktop desktop folder
// ($XDG_DESKTOP_DIR, else user-dirs.dirs, else ~/Desktop), and the Start menu
// and Programs are both the user's applications folder
// ($XDG_DATA_HOME/applications).
QString getSpecialFolderPath(int csidl);

// What a launcher starts and how it presents itself.
struct ShellShortcut
{
    QString name;             // shown under the icon
    QString comment;          // the tooltip
    QString target;           // the program's full path
    QString workingDirectory; // the folder the program starts in
    QString icon;             // an icon name of the theme, or a full path
};

// The file-name ending of a launcher on this system (".desktop").
QString shortcutSuffix();

// Writes the launcher file at linkPath, replacing one that is there, creating
// missing folders, and marks it as safe to start. False (error says why) when
// it could not be written; a refused "trusted" mark does not count as a failure.
bool writeShellShortcut(const QString &linkPath, const ShellShortcut &shortcut, QString *error = nullptr);

// A program path as the Exec key of a desktop entry wants it: quoted, with
// the characters the quoting reserves escaped, then escaped as a string value.
QString desktopEntryExec(const QString &program);

// True when a file (not a folder) exists at the path.
bool fileIsPresent(const QString &path);
// Deletes the file at the path when there is one (read-only ones too); a
// folder is left alone and failures are ignored.
void deleteShortcutFile(const QString &path);
// Creates the last level of the path when nothing is there yet; an existing
// file or folder, a missing parent and other failures leave things as they are.
void makeFolder(const QString &path);

} // namespace tidemark
