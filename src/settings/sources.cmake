list(APPEND TIDEMARK_CORE_SOURCES
    src/settings/settings.h src/settings/settings.cpp
    src/settings/settingsfile.h src/settings/settingsfile.cpp
)
