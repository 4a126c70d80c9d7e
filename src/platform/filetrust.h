// Whether anyone but this user can change what lies at a path: the checks
// that decide where the program keeps its files and which programs it starts.
#pragma once

#include <QString>

namespace tidemark {

// True when path is a folder itself (not a link to one), owned by this user,
// that neither its group nor others may write. Otherwise false, with the
// reason in why ("can be written by its group", "is a link", ...).
bool isPrivateFolder(const QString &path, QString *why = nullptr);

// True when path is a regular file itself (not a link), owned by this user or
// by root, that neither its group nor others may write, in a private folder:
// nobody else can have put it there or changed it. Otherwise false, with the
// reason in why.
bool isTrustedProgramFile(const QString &path, QString *why = nullptr);

} // namespace tidemark
