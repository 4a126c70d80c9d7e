list(APPEND TIDEMARK_GUI_SOURCES
    src/chrome/resources.h src/chrome/resources.cpp
    src/chrome/windowicons.h src/chrome/windowicons.cpp
    src/chrome/headerbar.h src/chrome/headerbar.cpp
    src/chrome/mainwindow.h src/chrome/mainwindow.cpp
    src/chrome/fonts.h
)

# status bar
list(APPEND TIDEMARK_GUI_SOURCES
    src/chrome/statusbar.h src/chrome/statusbar.cpp
)
