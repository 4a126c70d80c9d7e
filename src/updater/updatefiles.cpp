/*
 * Implements the updater's file handling. Every look-up goes through matchesNoCase, which lists
 * the folder and puts the exact spelling ahead of other letter-case matches, so trust checks,
 * deletions and the hand-off write all see the same names. updaterPath and updaterIsPresent test
 * the first match with isTrustedProgramFile. removeUntrustedUpdaters and latestUpdater clear the
 * name before a fresh download. writeUpdateConfig clears old files, writes UPDATE.CFG aside, then
 * removes copies under other cases. Only writeUpdateConfig and latestUpdater report failures; the
 * other deletions ignore them.
 */
#include "updater/updatefiles.h"

#include "platform/codepage.h"
#include "platform/filetrust.h"
#include "platform/messageboxes.h"
#include "platform/programpaths.h"
#include "platform/safefiles.h"
#include "updater/updaterservers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tidemark {

namespace {
// Shows the text as a critical message with an empty title and a single OK button.
void showCritical(const QString &text)
{
    MessageBoxes::show({QString(), text, MessageIcon::Critical, MessageButtons::Ok});
}
} // namespace

QString updaterFileName()
{
    return QStringLiteral("FetchUpd.exe");
}

QString updaterFolder()
{
    return ProgramPaths::writableFolder();
}

namespace {
// The exact spelling, used whenever no trusted match exists, so a download always has a fixed
// target.
QString plainUpdaterPath()
{
    return updaterFolder() + QLatin1Char('/') + updaterFileName();
}
} // namespace

// The case is resolved first so that a trusted file spelled, for instance, fetchupd.exe is
// returned as it is. An untrusted match falls back to the plain spelling, which
// removeUntrustedUpdaters clears before a download.
QString updaterPath()
{
    const QString found = resolveNoCase(plainUpdaterPath());
    return isTrustedProgramFile(found) ? found : plainUpdaterPath();
}

bool updaterIsPresent()
{
    // Only the first match is checked, so with both FetchUpd.exe and fetchupd.exe present, the
    // exact spelling decides.
    return isTrustedProgramFile(resolveNoCase(plainUpdaterPath()));
}

void removeUntrustedUpdaters()
{
    // Each spelling is judged on its own, so a trusted one survives while an untrusted one beside
    // it is removed.
    for (const QString &p : matchesNoCase(plainUpdaterPath())) {
        const QFileInfo info(p);
        // A link goes itself, never what it points at.
        if (!isTrustedProgramFile(p) && (info.isSymLink() || !info.isDir()))
            QFile::remove(p);
    }
}

// Lists the whole folder instead of probing the path, because the file system may compare
// case-sensitively. A missing folder gives no entries and so an empty list.
QStringList matchesNoCase(const QString &path)
{
    const QFileInfo target(path);
    const QString name = target.fileName();
    QStringList exact;
    QStringList others;
    // Hidden and system entries are included so that nothing under the name escapes the trust
    // checks and deletions.
    const QFileInfoList entries =
        QDir(target.absolutePath())
            .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName() == name)
            exact.append(entry.filePath());
        else if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0)
            others.append(entry.filePath());
    }
    // Example: for FetchUpd.exe in a folder holding FETCHUPD.EXE and FetchUpd.exe, the result is
    // FetchUpd.exe, then FETCHUPD.EXE.
    return exact + others;
}

QString resolveNoCase(const QString &path)
{
    const QStringList found = matchesNoCase(path);
    // Falling back to path means callers always get a name to check or create.
    return found.isEmpty() ? path : found.first();
}

bool fileAttrExists(const QString &path)
{
    // A dangling link has attributes too; QFileInfo::exists would follow it.
    for (const QString &p : matchesNoCase(path)) {
        const QFileInfo info(p);
        if (info.exists() || info.isSymLink())
            return true;
    }
    return false;
}

void deleteFileIfExists(const QString &path)
{
    for (const QString &p : matchesNoCase(path)) {
        const QFileInfo info(p);
        // isFile leaves folders out; hidden files are kept as well.
        if (info.isFile() && !info.isHidden())
            QFile::remove(p);
    }
}

bool writeUpdateConfig(const QString &linkPage, const QString &exeName, QString *error)
{
    const QString folder = updaterFolder();
    // The folder is made first so that the deletions and the write below have somewhere to act.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QString exe = exeName + QStringLiteral(".EXE");
    const QString cfg = folder + QStringLiteral("/UPDATE.CFG");
    // Example: with linkPage L, exeName Foo and base B, the text is "L|Foo.EXE", CR LF,
    // "BFoo.EXE|Foo.EXE", CR LF.
    const QString text = linkPage + QLatin1Char('|') + exe + QStringLiteral("\r\n") + downloadBaseUrl() +
                         exe + QLatin1Char('|') + exe + QStringLiteral("\r\n");

    // Older updater names are cleared before the new hand-off is written; only visible plain files
    // go.
    deleteFileIfExists(folder + QStringLiteral("/KESTREL.EXE"));
    deleteFileIfExists(folder + QStringLiteral("/UPDATER.EXE"));

    // Written aside and renamed into place, so the updater never reads half
    // a file; the old one stays whole until the new one is.
    const FileWriteResult written = writeFileAtomically(cfg, codepage::fromText(text));
    if (!written) {
        if (error)
            *error = written.reason;
        return false;
    }
    // A copy under another letter case would be read instead of this one.
    for (const QString &p : matchesNoCase(cfg)) {
        // cfg itself comes back as the exact-spelling match and must be kept.
        if (p != cfg)
            deleteFileIfExists(p);
    }
    return true;
}

void latestUpdater()
{
    // Every spelling goes: a copy left under another case would be found and
    // started by the next update instead of a fresh one.
    QStringList deleted;
    // The search spelling differs in case from updaterFileName, which matchesNoCase makes
    // irrelevant.
    for (const QString &p : matchesNoCase(updaterFolder() + QStringLiteral("/Fetchupd.exe"))) {
        const QFileInfo info(p);
        // Missing entries and folders are skipped; a dangling link still counts and is removed
        // itself.
        if (!(info.exists() || info.isSymLink()) || info.isDir())
            continue;
        QFile file(p);
        // The first failure is reported and stops the loop. Spellings already removed stay
        // removed, and no success message follows.
        if (!file.remove()) {
            showCritical(QStringLiteral("The updater %1 could not be deleted: %2")
                             .arg(QDir::toNativeSeparators(p), file.errorString()));
            return;
        }
        deleted.append(p);
    }
    // Success is reported only when at least one spelling was removed.
    if (deleted.isEmpty())
        showCritical(
            QStringLiteral("Sorry ,file Updater is missing.Please downloading a new Updater via menu"));
    else
        MessageBoxes::information(QStringLiteral("Success delete file Updater for new Updater client"));
}

} // namespace tidemark
