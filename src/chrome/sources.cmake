list(APPEND TIDEMARK_GUI_SOURCES
    src/chrome/resources.h src/chrome/resources.cpp
)

# status bar
list(APPEND TIDEMARK_GUI_SOURCES
    src/chrome/statusbar.h src/chrome/statusbar.cpp
)
