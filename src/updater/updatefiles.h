// The updater's files: the hand-off file, the clean-up before a hand-off and
// the look-ups in the folder where the updater lives. File names there
// compare without regard to letter case, as they do on Windows.
#pragma once

#include <QString>
#include <QStringList>

namespace tidemark {

// The name the program looks for and writes: the hand-off contract with the
// separate updater program.
QString updaterFileName();
// The folder that holds "UPDATE.CFG" and the updater: the program folder, or
// the per-user folder where the program folder cannot be written.
QString updaterFolder();
// The updater in that folder: an existing "FetchUpd.exe" under any letter
// case that may be started (updaterIsPresent()), else the path the program
// downloads a fresh one to.
QString updaterPath();
// True when the "FetchUpd.exe" found (any letter case) may be started: a
// regular file of this user or root in a folder of this user's that nobody
// else may write (isTrustedProgramFile). One that anybody else could have put
// there or changed counts as absent, so the program never runs their code.
bool updaterIsPresent();
// Removes whatever lies under the updater's name (any letter case) but may
// not be started, folders aside, so that a fresh one takes the name.
void removeUntrustedUpdaters();

// The entries of path's folder whose names equal path's file name without
// regard to letter case, the exact spelling first.
QStringList matchesNoCase(const QString &path);
// The first of matchesNoCase(path), or path itself when nothing matches.
QString resolveNoCase(const QString &path);

// True when anything lies at path (any letter case): a file or a folder,
// hidden or not.
bool fileAttrExists(const QString &path);
// Deletes the plain files at path (any letter case); folders and hidden
// files are left alone, a failing deletion is ignored.
void deleteFileIfExists(const QString &path);

// Removes "KESTREL.EXE", "UPDATER.EXE" and the old "UPDATE.CFG" from the
// updater folder, then writes "UPDATE.CFG" there: two lines, CR LF, system
// code page. False (with the reason in error) when it cannot be written.
bool writeUpdateConfig(const QString &linkPage, const QString &exeName, QString *error = nullptr);

// "Latest Updater": deletes the updater so the next update fetches a fresh
// one, and says whether it did.
void latestUpdater();

} // namespace tidemark
