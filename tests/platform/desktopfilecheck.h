// Test helpers for desktop entries: the freedesktop validator's verdict and
// the keys of an entry.
#pragma once

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>

namespace tidemark::test {

// Empty when desktop-file-validate accepts the file, else its complaint.
inline QString desktopFileProblems(const QString &path)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("desktop-file-validate"), {path});
    if (!p.waitForFinished(10000))
        return QStringLiteral("desktop-file-validate did not run");
    return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAll());
}

inline QMap<QString, QString> desktopEntryKeys(const QString &path)
{
    QMap<QString, QString> keys;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            keys.insert(line.left(eq), line.mid(eq + 1));
    }
    return keys;
}

} // namespace tidemark::test
