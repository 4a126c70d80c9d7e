list(APPEND TIDEMARK_CORE_SOURCES
    src/app/startmode.h src/app/startmode.cpp
)
