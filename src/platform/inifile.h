// Profile (INI) files read and written by the rules of the system's profile
// functions, with every write an atomic replacement of the file. A UTF-8
// byte-order mark at the start of a file is read as absent and kept.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tidemark::inifile {

using Values = QList<QPair<QString, QString>>;

// The value of key in section: blanks around it and one pair of enclosing
// quotation marks removed, read whole. Section and key names match without
// regard to case; the first matching section and key count. found tells a
// missing key from an empty value.
QString valueIn(const QByteArray &content, const QString &section, const QString &key, bool *found = nullptr);

// content with each key of values set in section. Existing keys are rewritten
// in their line, new keys follow the section's last line, a missing section
// is added at the end; new lines end in CR LF. Every other byte stays as it was.
QByteArray withValues(const QByteArray &content, const QString &section, const Values &values);

// content without the lines of keys in section; every other byte stays.
QByteArray withoutKeys(const QByteArray &content, const QString &section, const QStringList &keys);

// Why section, key or value cannot be stored in a profile line (a line break,
// a "=" in a key ...); empty when they can.
QString entryProblem(const QString &section, const QString &key, const QString &value);

// Reads one value from a file; empty when the file, section or key is
// missing or the file cannot be read.
QString readValue(const QString &file, const QString &section, const QString &key);

// The whole file, empty when it is not there. false when it cannot be read,
// and error says why (see readProblem).
bool readContent(const QString &file, QByteArray *content, QString *error = nullptr);

// Why the file could not be read in this run (not a regular file, a link,
// too large, unreadable); empty when it could, or was not there. Such a file
// is neither read nor written again while the program runs, so it stays byte
// for byte: each write fails with this reason.
QString readProblem(const QString &file);

// Sets the values in one replacement of the file (created with its folder when
// missing). On failure the file is as it was, and error says why.
bool writeValues(const QString &file, const QString &section, const Values &values, QString *error = nullptr);

// Removes the keys in one replacement of the file; a missing file or key is
// no change. On failure the file is as it was, and error says why.
bool removeValues(const QString &file, const QString &section, const QStringList &keys,
                  QString *error = nullptr);

} // namespace tidemark::inifile
