# feed and time
list(APPEND TIDEMARK_CORE_SOURCES
    src/calendar/feed/eventtable.h src/calendar/feed/eventtable.cpp
    src/calendar/feed/feedparser.h src/calendar/feed/feedparser.cpp
    src/calendar/feed/normalizer.h src/calendar/feed/normalizer.cpp
    src/calendar/feed/feeddownloader.h src/calendar/feed/feeddownloader.cpp
    src/calendar/time/zonetable.h src/calendar/time/zonetable.cpp
    src/calendar/time/localzonereport.h src/calendar/time/localzonereport.cpp
)

# model and views
list(APPEND TIDEMARK_CORE_SOURCES
    src/calendar/calendarmodel.h src/calendar/calendarmodel.cpp
    src/calendar/views/currencytable.h
    src/calendar/views/eventrow.h src/calendar/views/eventrow.cpp
    src/calendar/views/eventdetails.h src/calendar/views/eventdetails.cpp
)
list(APPEND TIDEMARK_GUI_SOURCES
    src/calendar/calendarwidget.h src/calendar/calendarwidget.cpp
    src/calendar/views/calendarstyle.h src/calendar/views/calendarstyle.cpp
    src/calendar/views/eventrowpainter.h src/calendar/views/eventrowpainter.cpp
    src/calendar/views/eventlist.h src/calendar/views/eventlist.cpp
    src/calendar/views/legend.h src/calendar/views/legend.cpp
    src/calendar/views/detailspanel.h src/calendar/views/detailspanel.cpp
)

# alerts, text export and pie panel
list(APPEND TIDEMARK_CORE_SOURCES
    src/calendar/views/alerts.h src/calendar/views/alerts.cpp
    src/calendar/views/textexport.h src/calendar/views/textexport.cpp
)
list(APPEND TIDEMARK_GUI_SOURCES
    src/calendar/views/piechart.h src/calendar/views/piechart.cpp
    src/calendar/views/piepanel.h src/calendar/views/piepanel.cpp
)
