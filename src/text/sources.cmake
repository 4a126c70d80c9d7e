list(APPEND TIDEMARK_CORE_SOURCES
    src/text/clockformat.h src/text/clockformat.cpp
)
