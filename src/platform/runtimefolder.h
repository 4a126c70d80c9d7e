// The user's runtime folder: where the instance lock and the window channel
// live.
#pragma once

#include <QString>

namespace tidemark {

// $XDG_RUNTIME_DIR when it is this user's own (a folder itself, not a link,
// owned by this user, that neither group nor others may enter), else the
// folder "tidemark-events-<uid>" in the temporary folder, made 0700 when it
// is missing. A link or anything but a folder at that place, or a folder of
// another user, is refused: then the result is empty and why says what is
// wrong. Never the root folder.
QString runtimeFolder(QString *why = nullptr);

} // namespace tidemark
