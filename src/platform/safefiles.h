// The one way the program writes a file, and the one way it reads a file of
// its own. A write never leaves a cut or empty file behind, never follows a
// link, and says why it failed; a read never blocks, never follows a link and
// never takes more than its bound.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tidemark {

enum class FileMode {
    Ordinary,   // a new file is 0644; one that exists keeps its mode
    Executable, // always 0755: a program that is to be started, whatever it replaces
};

struct FileWriteResult
{
    bool ok = false;
    // Why it failed, in plain words that name the file and the system's
    // reason ("cannot write /x/y.ini: No space left on device").
    QString reason;

    explicit operator bool() const { return ok; }
};

// Replaces the file at path with bytes: they go to a new file beside it,
// which replaces the old one only when every byte reached the disk. A path
// that is a symbolic link or anything but a regular file is refused. On
// failure the file at path is byte for byte as it was, and nothing is left
// beside it. The folder must exist.
FileWriteResult writeFileAtomically(const QString &path, QByteArrayView bytes,
                                    FileMode mode = FileMode::Ordinary);

// writeFileAtomically, unless a regular file with these very bytes is there
// already (a copy of a compiled-in picture, placed once).
FileWriteResult writeFileUnlessSame(const QString &path, QByteArrayView bytes);

// Size bounds of the program's own files, by kind.
inline constexpr qint64 kSettingsFileLimit = qint64(16) * 1024 * 1024;
inline constexpr qint64 kStateFileLimit = qint64(1) * 1024 * 1024; // requests, announcements, UPDATE.CFG

struct FileReadResult
{
    enum Outcome {
        Read,    // bytes hold the whole file
        Absent,  // nothing at the path
        Refused, // something is there that cannot be used; reason says why
    };
    Outcome outcome = Absent;
    QByteArray bytes;
    // Names the file and what is wrong with it ("/x/requests.txt is a named
    // pipe, not a regular file").
    QString reason;

    bool ok() const { return outcome == Read; }
};

// Reads a file the program keeps for itself: only a regular file, never
// through a final symbolic link, without waiting on a pipe or device, and
// none larger than maxBytes.
FileReadResult readOwnFile(const QString &path, qint64 maxBytes);

} // namespace tidemark
