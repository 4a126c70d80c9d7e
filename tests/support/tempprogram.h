// A temporary program folder (and per-user data folder) for one test.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tidemark::test {

class TempProgramFolder
{
public:
    explicit TempProgramFolder(const QString &baseName = QStringLiteral("tidemark-events"));
    ~TempProgramFolder(); // restores the real paths

    QString folder() const;       // the program folder
    QString dataFolder() const;   // the per-user data folder
    QString settingsPath() const; // folder()/baseName.ini
    // Writes a file below the program folder; returns its path.
    QString writeFile(const QString &relative, const QByteArray &bytes) const;
    QByteArray readFile(const QString &relative) const;

    // A path that runs through a regular file: neither a folder nor creatable,
    // whoever runs the test (root included).
    QString unusablePath() const;
    // Points the program folder (and the per-user data folder) at unusable paths.
    void makeUnwritable();

private:
    QTemporaryDir m_dir;
    QString m_base;
};

} // namespace tidemark::test
