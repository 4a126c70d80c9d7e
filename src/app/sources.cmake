list(APPEND TIDEMARK_CORE_SOURCES
    src/app/identity.h
    src/app/startmode.h src/app/startmode.cpp
    src/app/settings.h src/app/settings.cpp
)
