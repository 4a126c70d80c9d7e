/*
 * Builds the export text and file name, writes the file into the Calendar subfolder of the
 * writable folder, and opens it; two path helpers sit alongside. exportTextEvents calls
 * writeTextEvents, which names the file with exportFileName, makes the folder when pathExists
 * finds none, and writes the text of formatTextEvents, converted by codepage, in one atomic write.
 * Only a file that was written is handed to the desktop. pathExists treats a final name holding *,
 * ? or [ as a pattern and lists the parent folder to match it. openWithShell sends addresses to
 * the desktop as URLs and everything else as an absolute path.
 */
#include "calendar/textexport.h"

#include "calendar/feed/feedparser.h"
#include "identity/identity.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/messageboxes.h"
#include "platform/programpaths.h"
#include "platform/safefiles.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tidemark {

namespace {

const QLatin1String kCrLf("\r\n");

// Only the last part of the path is looked at; wildcard characters in the folders above it are
// taken literally.
bool hasWildcards(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')) ||
           name.contains(QLatin1Char('['));
}

// Hidden entries never count, even on an exact name match; folders count only with folderTest.
bool matchesTest(const QFileInfo &info, bool folderTest)
{
    if (info.isHidden())
        return false;
    return info.isFile() || (folderTest && info.isDir());
}

// Why a folder could not be made: names the nearest existing part of its
// path when that part is not a folder, the usual cause.
QString folderFailure(const QString &folder)
{
    QFileInfo part(folder);
    // Climbs parent by parent until something exists or the root is reached, where absolutePath
    // equals absoluteFilePath. A folder under an existing file stops at that file, and the message
    // then names it.
    while (!part.exists() && part.absolutePath() != part.absoluteFilePath())
        part = QFileInfo(part.absolutePath());
    if (part.exists() && !part.isDir())
        return QStringLiteral("\"%1\" is not a folder")
            .arg(QDir::toNativeSeparators(part.absoluteFilePath()));
    return QStringLiteral("the folder \"%1\" could not be created").arg(QDir::toNativeSeparators(folder));
}

} // namespace

QString exportFileName(const QDate &today, const QString &selectedCountry)
{
    QString selection = selectedCountry;
    // Slashes, backslashes and control characters become "_", so "EUR/USD" yields "EUR_USD" in the
    // name; every other character is kept.
    for (QChar &c : selection) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    // Day first, then month, each zero-padded to two digits, then the four-digit year.
    return today.toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char('-') + selection +
           QStringLiteral(".txt");
}

QString formatTextEvents(const QList<ExportRow> &rows, const QString &newsTypeCaption)
{
    const QString rule(112, QLatin1Char('='));
    const QLatin1String tab2("\t\t");
    QString text = identity::productName() + QStringLiteral(" Version ") + identity::versionText() +
                   QStringLiteral(" : ") + newsTypeCaption + kCrLf;
    text += rule + kCrLf;
    text += QStringLiteral("Time\t\t\t\tCountry\t\tImpact\t\tEvents") + kCrLf;
    text += rule + kCrLf;
    for (const ExportRow &row : rows) {
        // Each field passes through displayText before the fields are joined by two tabs.
        text += displayText(row.time) + tab2 + displayText(row.country) + tab2 + displayText(row.impact) +
                tab2 + displayText(row.title) + kCrLf;
    }
    return text;
}

ExportOutcome writeTextEvents(const QList<ExportRow> &rows, const QString &selectedCountry,
                              const QString &newsTypeCaption)
{
    ExportOutcome out;
    const QString folder = ProgramPaths::writableFolder() + QStringLiteral("/Calendar");
    // The path is set before anything can fail, so every failure message can name the file.
    out.path = folder + QLatin1Char('/') + exportFileName(Clock::localNow().date(), selectedCountry);

    // mkpath runs only when pathExists finds nothing there.
    if (!pathExists(folder, true) && !QDir().mkpath(folder)) {
        out.reason = folderFailure(folder);
        return out;
    }
    // Written aside and renamed over the old file, so a failure midway leaves
    // the earlier export whole.
    const FileWriteResult written =
        writeFileAtomically(out.path, codepage::fromText(formatTextEvents(rows, newsTypeCaption)));
    // ok and reason are taken unchanged from the write result.
    out.ok = written.ok;
    out.reason = written.reason;
    return out;
}

bool exportTextEvents(const QList<ExportRow> &rows, const QString &selectedCountry,
                      const QString &newsTypeCaption, QWidget *dialogParent)
{
    const ExportOutcome out = writeTextEvents(rows, selectedCountry, newsTypeCaption);
    if (!out.ok) {
        MessageBoxes::show({identity::applicationTitle(),
                            QStringLiteral("The event list could not be saved to\n%1\n\nReason: %2")
                                .arg(QDir::toNativeSeparators(out.path), out.reason),
                            MessageIcon::Warning, MessageButtons::Ok, dialogParent});
        return false;
    }
    // Always a document: the path never goes through the address guess of
    // openWithShell, whatever the selection made of the name. A desktop with
    // no program for text files would otherwise leave the user guessing where
    // the list went.
    if (!Desktop::openPath(out.path))
        MessageBoxes::show(
            {identity::applicationTitle(),
             QStringLiteral("The event list was saved to\n%1\n\nNo program is set up to open it.")
                 .arg(QDir::toNativeSeparators(out.path)),
             MessageIcon::Information, MessageButtons::Ok, dialogParent});
    // The export counts as done even when no program opens the file; the box only tells the user
    // where it is.
    return true;
}

bool pathExists(const QString &path, bool folderTest)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!hasWildcards(info.fileName()))
        return info.exists() && matchesTest(info, folderTest);
    // NoDotAndDotDot keeps "." and ".." out of the matches; folders are listed only when
    // folderTest asks for them.
    QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot;
    if (folderTest)
        filters |= QDir::Dirs;
    const QFileInfoList matches = QDir(info.absolutePath()).entryInfoList({info.fileName()}, filters);
    for (const QFileInfo &match : matches) {
        if (matchesTest(match, folderTest))
            return true;
    }
    return false;
}

bool openWithShell(const QString &target)
{
    // A scheme of one letter is a drive ("C:"), not an address.
    const QUrl url(target);
    if (url.isValid() && url.scheme().size() > 1)
        return Desktop::open(url);
    // Anything else, relative paths included, is made absolute against the current folder before
    // it is opened.
    return Desktop::openPath(QFileInfo(target).absoluteFilePath());
}

} // namespace tidemark
