list(APPEND TIDEMARK_GUI_SOURCES
    src/ui/fonts.h
    src/ui/twips.h
    src/ui/singlewindow.h
    src/ui/resources.h src/ui/resources.cpp
    src/ui/windowicons.h src/ui/windowicons.cpp
    src/ui/widgetkit.h src/ui/widgetkit.cpp
    src/ui/statusbar.h src/ui/statusbar.cpp
    src/ui/screenplacement.h src/ui/screenplacement.cpp
    src/ui/firstframe.h src/ui/firstframe.cpp
)
