list(APPEND TIDEMARK_CORE_SOURCES
    src/identity/identity.h
)
