// Where the settings file lives, and the settings a normal start works with.
#pragma once

#include "settings/settingsfile.h"

#include <QString>
#include <memory>

namespace tidemark {

// The settings file's path: in the program folder when it can be written,
// else in the per-user data folder.
QString settingsFilePath();

// The settings a normal start works with: read from settingsFilePath() and
// completed as the start completes them.
std::unique_ptr<Settings> loadStartSettings();

} // namespace tidemark
