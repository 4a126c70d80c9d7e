/*
 * Finds the settings file's path and builds the start's Settings, completed before it is returned.
 */
#include "settings/settings.h"

#include "platform/programpaths.h"

namespace tidemark {

QString settingsFilePath()
{
    return ProgramPaths::settingsPath();
}

std::unique_ptr<Settings> loadStartSettings()
{
    auto settings = std::make_unique<Settings>(settingsFilePath());
    settings->completeAtStart();
    return settings;
}

} // namespace tidemark
