/*
 * Keeps one file for each news type and week under a folder, holding a downloaded feed with its
 * address, fetch time and the server's validators. save creates the folder, then writes the header
 * and bytes in one atomic write. load reads the file back through a size limit and checks its
 * first line, its header, its size and its digest. load reports None when the file is absent and
 * Unreadable, with the reason in problem, when any check fails; it fills copy only when every
 * check passes.
 */
#include "calendar/feed/feedcopies.h"

#include "calendar/feed/feeddownloader.h"
#include "platform/programpaths.h"
#include "platform/safefiles.h"

#include <QCryptographicHash>
#include <QDir>

namespace tidemark {

namespace {

// A copy file: this first line, "name: value" lines (values percent-encoded),
// an empty line, then the feed's bytes exactly as they arrived. The size and
// digest find a copy that was cut short or changed on disk.
const QByteArray kMagic = "TIDEMARK FEED COPY 1";
// A copy holds at most what a download may bring, after a header of a few
// lines (the validators are the server's, so they get some room).
constexpr qint64 kLargestCopy = FeedDownloader::kDefaultMaxBytes + 64 * 1024;

// The digest is kept as hex text, so load compares it as plain bytes with the header value.
QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

FeedCopies::FeedCopies(QString folder) : m_folder(std::move(folder)) {}

QString FeedCopies::defaultFolder()
{
    return ProgramPaths::writableFolder() + QStringLiteral("/feeds");
}

QString FeedCopies::pathFor(int newsType, int week) const
{
    // Week 0 means this week and any other value means next week: type 2 with week 1 gives
    // "<folder>/type2-nextweek.copy".
    return m_folder + QStringLiteral("/type") + QString::number(newsType) +
           (week == 0 ? QStringLiteral("-thisweek.copy") : QStringLiteral("-nextweek.copy"));
}

FeedCopies::Load FeedCopies::load(int newsType, int week, FeedCopy *copy, QString *problem) const
{
    auto unreadable = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return Load::Unreadable;
    };
    const FileReadResult file = readOwnFile(pathFor(newsType, week), kLargestCopy);
    if (file.outcome == FileReadResult::Absent)
        return Load::None;
    if (!file.ok())
        return unreadable(file.reason);
    const QByteArray &content = file.bytes;
    // The first blank line ends the header; the feed bytes after it may contain "\n\n" of their
    // own.
    const qsizetype split = content.indexOf("\n\n");
    if (!content.startsWith(QByteArray(kMagic + '\n')) || split < 0)
        return unreadable(QStringLiteral("not a copy this program wrote"));

    FeedCopy read;
    qint64 size = -1;
    QByteArray digest;
    const QList<QByteArray> lines = content.left(split).split('\n');
    // Starts at 1 to skip the first line. Unknown names are ignored, but a line with no ": ", or
    // with it at the very start, rejects the whole copy.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(": ");
        if (colon <= 0)
            return unreadable(QStringLiteral("damaged header"));
        const QByteArray name = lines.at(i).left(colon);
        // save percent-encoded the values, so a newline or ": " inside an etag cannot break the
        // header.
        const QByteArray value = QByteArray::fromPercentEncoding(lines.at(i).mid(colon + 2));
        if (name == "address")
            read.address = QString::fromUtf8(value);
        else if (name == "fetched")
            read.fetched = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODateWithMs).toUTC();
        else if (name == "etag")
            read.etag = value;
        else if (name == "last-modified")
            read.lastModified = value;
        else if (name == "size")
            size = value.toLongLong();
        else if (name == "sha256")
            digest = value;
    }
    // split + 2 skips both line ends of the blank line.
    read.bytes = content.mid(split + 2);
    // Without a size line, size stays -1 and never matches, so the copy counts as cut short.
    if (size != read.bytes.size())
        return unreadable(QStringLiteral("the copy is cut short"));
    // A missing sha256 line leaves the digest empty, which never equals a real hex digest.
    if (digest != digestOf(read.bytes))
        return unreadable(QStringLiteral("the copy was changed or damaged"));
    if (!read.fetched.isValid() || read.address.isEmpty())
        return unreadable(QStringLiteral("damaged header"));
    // A null copy lets a caller only test whether a valid copy exists.
    if (copy)
        *copy = std::move(read);
    return Load::Loaded;
}

bool FeedCopies::save(int newsType, int week, const FeedCopy &copy, QString *error) const
{
    auto failed = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QDir().mkpath(m_folder))
        return failed(QStringLiteral("the folder ") + QDir::toNativeSeparators(m_folder) +
                      QStringLiteral(" cannot be created"));
    auto field = [](const char *name, const QByteArray &value) -> QByteArray {
        return QByteArray(name) + ": " + value.toPercentEncoding() + '\n';
    };
    QByteArray content = kMagic + '\n';
    content += field("address", copy.address.toUtf8());
    // The time is written as UTC with milliseconds, in the form load parses with
    // Qt::ISODateWithMs.
    content += field("fetched", copy.fetched.toUTC().toString(Qt::ISODateWithMs).toLatin1());
    content += field("etag", copy.etag);
    content += field("last-modified", copy.lastModified);
    content += field("size", QByteArray::number(copy.bytes.size()));
    content += field("sha256", digestOf(copy.bytes));
    // This blank line is the split that load searches for.
    content += '\n';
    content += copy.bytes;
    const FileWriteResult written = writeFileAtomically(pathFor(newsType, week), content);
    if (!written)
        return failed(written.reason);
    return true;
}

} // namespace tidemark
