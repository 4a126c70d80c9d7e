// The last good copy of each feed: the bytes of the latest download that
// held events, per news type and week, with when and where they were fetched
// and the server's validators, so the calendar can show them at once and ask
// the server only whether anything changed.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tidemark {

struct FeedCopy
{
    QByteArray bytes;
    QString address;
    QDateTime fetched; // UTC
    QByteArray etag;
    QByteArray lastModified;
};

class FeedCopies
{
public:
    // Copies live in folder, one file each, created on the first save.
    explicit FeedCopies(QString folder);

    // The program's own folder for them, beside the settings file.
    static QString defaultFolder();

    enum class Load { None, Loaded, Unreadable };
    // The copy of a news type and week; problem says why one that exists
    // cannot be used (damaged, cut short, unreadable).
    Load load(int newsType, int week, FeedCopy *copy, QString *problem = nullptr) const;
    // Replaces the copy in one step: a failed save leaves the old one whole.
    bool save(int newsType, int week, const FeedCopy &copy, QString *error = nullptr) const;

    QString pathFor(int newsType, int week) const;
    const QString &folder() const { return m_folder; }

private:
    QString m_folder;
};

} // namespace tidemark
