list(APPEND TIDEMARK_GUI_SOURCES
    src/chrome/resources.h src/chrome/resources.cpp
)
