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
    // The program folder where it can be written (a portable program), else the
    // per-user data folder (an installed program). Settings, exports and the
    // updater's files all live here; nothing is created by this call.
    static QString writableFolder();
    // writableFolder() + "/" + baseName() + ".ini"
    static QString settingsPath();

    // Tests and tools point the program somewhere else. An empty text restores
    // the real value.
    static void setProgramFolderOverride(const QString &folder, const QString &baseName = QString());
    static void setUserDataFolderOverride(const QString &folder);

    // True when folder exists as a folder and this process may create files in it.
    static bool isWritableFolder(const QString &folder);
};

} // namespace tidemark
