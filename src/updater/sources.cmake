list(APPEND TIDEMARK_CORE_SOURCES
    src/updater/updaterservers.h src/updater/updaterservers.cpp
    src/updater/updatefiles.h src/updater/updatefiles.cpp
    src/updater/downloadcontrol.h src/updater/downloadcontrol.cpp
)
list(APPEND TIDEMARK_GUI_SOURCES
    src/updater/updaterwindow.h src/updater/updaterwindow.cpp
    src/updater/updateflow.h src/updater/updateflow.cpp
)
