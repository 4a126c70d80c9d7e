list(APPEND TIDEMARK_GUI_SOURCES
    src/chrome/headerbar.h src/chrome/headerbar.cpp
    src/chrome/mainwindow.h src/chrome/mainwindow.cpp
    src/chrome/serverpanel.h src/chrome/serverpanel.cpp
    src/chrome/preferencesdialog.h src/chrome/preferencesdialog.cpp
    src/chrome/feedpreferencespage.h src/chrome/feedpreferencespage.cpp
    src/chrome/notificationpreferences.h src/chrome/notificationpreferences.cpp
    src/chrome/eventnotifications.h src/chrome/eventnotifications.cpp
)
