// Where the program lies and where the files it writes go.
#pragma once

#include <QString>

namespace tidemark {

class ProgramPaths
{
public:
    // The folder of the running executable, without a trailing separator.
    static QString programFolder();
    // The executable's file name without its extension ("tidemark-events").
    static QString baseName();
    // programFolder() + "/" + the executable's file name; also known before
    // the application object exists.
    static QString executablePath();

    // The per-user data folder: $XDG_DATA_HOME/tidemark-events (or its override).
    static QString userDataFolder();
    // Where settings, copies, exports and the updater's files live, chosen on
    // the first call and kept for the run (a folder that stops being writable
    // later does not move them): the program folder when it is a folder of
    // its own (not a link) owned by this user, that neither group nor others
    // may write, and that can be written (a portable program); else the
    // per-user data folder (an installed or shared program). Nothing is
    // created by this call.
    static QString writableFolder();
    // Empty, or the reason why the program folder is not used in the words
    // of a status bar, when the rule passed over a settings file lying there.
    static QString settingsNotice();
    // writableFolder() + "/" + baseName() + ".ini"
    static QString settingsPath();

    // Tests and tools point the program somewhere else. An empty text restores
    // the real value; either call makes the next writableFolder() choose anew.
    static void setProgramFolderOverride(const QString &folder, const QString &baseName = QString());
    static void setUserDataFolderOverride(const QString &folder);

    // True when folder exists as a folder and this process may create files in it.
    static bool isWritableFolder(const QString &folder);
};

} // namespace tidemark
