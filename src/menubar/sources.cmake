list(APPEND TIDEMARK_CORE_SOURCES
    src/menubar/uptime.h src/menubar/uptime.cpp
    src/menubar/productfamily.h src/menubar/productfamily.cpp
    src/menubar/programshortcuts.h src/menubar/programshortcuts.cpp
)
list(APPEND TIDEMARK_GUI_SOURCES
    src/menubar/appmenubar.h src/menubar/appmenubar.cpp
)
