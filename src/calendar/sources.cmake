# feed and time
list(APPEND TIDEMARK_CORE_SOURCES
    src/calendar/feed/eventtable.h src/calendar/feed/eventtable.cpp
    src/calendar/feed/feedparser.h src/calendar/feed/feedparser.cpp
    src/calendar/feed/normalizer.h src/calendar/feed/normalizer.cpp
    src/calendar/feed/feeddownloader.h src/calendar/feed/feeddownloader.cpp
    src/calendar/feed/requestlimiter.h src/calendar/feed/requestlimiter.cpp
    src/calendar/feed/feedcopies.h src/calendar/feed/feedcopies.cpp
    src/calendar/time/zonetable.h src/calendar/time/zonetable.cpp
    src/calendar/time/zoneoffsets.h src/calendar/time/zoneoffsets.cpp
    src/calendar/time/namedzones.h src/calendar/time/namedzones.cpp
    src/calendar/time/localzonereport.h src/calendar/time/localzonereport.cpp
)

# the model: the calendar's state, alerts and export, without widgets
list(APPEND TIDEMARK_CORE_SOURCES
    src/calendar/calendarmodel.h src/calendar/calendarmodel.cpp
    src/calendar/nextevent.h src/calendar/nextevent.cpp
    src/calendar/feedsession.h src/calendar/feedsession.cpp
    src/calendar/zoneselection.h src/calendar/zoneselection.cpp
    src/calendar/currencytable.h
    src/calendar/eventrow.h src/calendar/eventrow.cpp
    src/calendar/eventdetails.h src/calendar/eventdetails.cpp
    src/calendar/alerts.h src/calendar/alerts.cpp
    src/calendar/textexport.h src/calendar/textexport.cpp
    src/calendar/calendarfile.h src/calendar/calendarfile.cpp
)

# the views and the calendar control
list(APPEND TIDEMARK_GUI_SOURCES
    src/calendar/views/calendarwidget.h src/calendar/views/calendarwidget.cpp
    src/calendar/views/calendarstyle.h src/calendar/views/calendarstyle.cpp
    src/calendar/views/eventrowpainter.h src/calendar/views/eventrowpainter.cpp
    src/calendar/views/widelist.h src/calendar/views/widelist.cpp
    src/calendar/views/eventlist.h src/calendar/views/eventlist.cpp
    src/calendar/views/nexteventline.h src/calendar/views/nexteventline.cpp
    src/calendar/views/eventlistaccessible.h src/calendar/views/eventlistaccessible.cpp
    src/calendar/views/legend.h src/calendar/views/legend.cpp
    src/calendar/views/flagstrip.h src/calendar/views/flagstrip.cpp
    src/calendar/views/detailspanel.h src/calendar/views/detailspanel.cpp
    src/calendar/views/piechart.h src/calendar/views/piechart.cpp
    src/calendar/views/piepanel.h src/calendar/views/piepanel.cpp
)

# notifications before chosen events: what is due, and what was announced
list(APPEND TIDEMARK_CORE_SOURCES
    src/calendar/notificationplanner.h src/calendar/notificationplanner.cpp
    src/calendar/watchedweeks.h src/calendar/watchedweeks.cpp
)
